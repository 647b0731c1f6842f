#pragma once
#include <QObject>
#include "core/base/Calendar.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace morvel {

// The month calendar of the reminder sheet: the month on show, its six weeks of days and which of
// them is picked, today or past. The arrows move the month without touching the pick; a click on
// a day that has not passed picks it; a pick in another month brings that month up. Main thread.
class MonthGridModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
    // 42 cells: blank ones have day 0; others day, date, selected, today, past and a spoken label.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
public:
    struct Lent {
        std::function<Instant()> now;
        std::function<Calendar()> calendar;
        std::function<Instant()> selection;
        std::function<void(Instant)> select;
    };

    explicit MonthGridModel(Lent lent, QObject* parent = nullptr);

    Instant month() const { return month_; }
    QString header() const;
    QStringList weekdays() const { return weekdays_; }
    QVariantList cells() const;
    bool canGoBack() const;

    // The previous (-1) or next (1) month; back stops at the current month.
    Q_INVOKABLE void step(int months);
    // A click on the day that starts at `date`; past days are not taken.
    Q_INVOKABLE void pick(double date);
    // The keyboard's arrows: the pick moves by days (a week up or down), never into the past.
    Q_INVOKABLE void movePick(int days);
    // The owner's selection moved: the month follows when the day is in another month.
    void selectionChanged();
    // Time passed: today and the past days are read again.
    void refresh() { emit changed(); }

signals:
    void changed();

private:
    Lent lent_;
    Instant month_ = 0;
    QStringList weekdays_;
};

}
