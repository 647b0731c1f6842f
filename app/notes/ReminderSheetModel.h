#pragma once
#include <QObject>
#include "app/notes/MonthGridModel.h"
#include "app/store/ClipItem.h"
#include "core/base/Calendar.h"
#include "core/reminders/QuickTime.h"
#include "core/reminders/QuickTimeOption.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace morvel {

// What the reminder sheet shows and edits for one clip: the note, the day and the time of day (or a
// quick time), and the words for when the clip comes back. A day or a time set by hand drops the
// quick time; "In 1 hour" counts from the moment it is read. Main thread.
class ReminderSheetModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString clipTitle READ clipTitle CONSTANT)
    Q_PROPERTY(QString clipDetail READ clipDetail CONSTANT)
    // The symbol drawn when the clip has no picture.
    Q_PROPERTY(QString clipSymbol READ clipSymbol CONSTANT)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(double day READ day WRITE setDay NOTIFY whenChanged)
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY whenChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY whenChanged)
    Q_PROPERTY(QString chosen READ chosenName NOTIFY whenChanged)
    // Each: kind, title, time (its time of day, or weekday and date for next week), chosen.
    Q_PROPERTY(QVariantList quickTimes READ quickTimes NOTIFY whenChanged)
    Q_PROPERTY(bool isInThePast READ isInThePast NOTIFY whenChanged)
    Q_PROPERTY(QString resultDay READ resultDay NOTIFY whenChanged)
    Q_PROPERTY(QString resultTime READ resultTime NOTIFY whenChanged)
    Q_PROPERTY(QString resultRelative READ resultRelative NOTIFY whenChanged)
    Q_PROPERTY(MonthGridModel* grid READ grid CONSTANT)
public:
    struct Lent {
        std::function<Instant()> now;
        std::function<Calendar()> calendar;
    };

    ReminderSheetModel(ClipItem item, Lent lent, QObject* parent = nullptr);

    const ClipItem& item() const { return item_; }
    QString heading() const;
    QString clipTitle() const;
    QString clipDetail() const;
    QString clipSymbol() const;

    QString note() const { return note_; }
    void setNote(const QString& note);
    double day() const { return day_; }
    void setDay(double day);
    double time() const { return time_; }
    void setTime(double time);
    std::optional<QuickTime> chosen() const { return chosen_; }
    QString chosenName() const;
    QString timeText() const;
    QVariantList quickTimes() const;
    MonthGridModel* grid() { return &grid_; }

    // Year, month and day of `day` with hour and minute of `time`; "In 1 hour" counts from now.
    std::optional<Instant> fireDate() const;
    bool wallClock() const { return chosen_ != QuickTime::inOneHour; }
    void apply(const QuickTimeOption& option);
    // The quick time of that kind as offered now; nothing happens when it is not.
    Q_INVOKABLE void apply(const QString& kind);
    // A time of day as typed ("9:30", "9pm"): false, and nothing changes, when it is not a time.
    Q_INVOKABLE bool typeTime(const QString& text);
    bool isInThePast() const;
    QString resultDay() const;
    QString resultTime() const;
    QString resultRelative() const;
    // Time passes: the texts that depend on now are read again.
    void refresh();

signals:
    void noteChanged();
    void whenChanged();

private:
    void changedWhen();

    ClipItem item_;
    Lent lent_;
    QString note_;
    Instant day_ = 0;
    Instant time_ = 0;
    std::optional<QuickTime> chosen_;
    bool applyingQuick_ = false;
    MonthGridModel grid_;
};

}
