#pragma once
// Qt first: moc cannot read the standard library's <concepts>, which core/base/Uuid.h brings in, before it.
#include <QObject>
#include "app/notes/ReminderCardSurface.h"
#include "app/popup/MenuEntry.h"
#include "core/base/Calendar.h"
#include "core/reminders/ClipReminder.h"
#include "platform/time/Scheduler.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QVariantList>
#include <functional>
#include <map>
#include <vector>

namespace morvel {

class ClipboardStore;
class ReminderScheduler;

// The card of due reminders at the top of the screen: which clips it lists, which were just marked
// done (each undoable for 5 s), and its automatic hide 12 s after it came down, held while the
// pointer is on it or an undo is pending. The view draws it and calls back; the panel follows
// presented() and dismissed(). Main thread.
class ReminderCard final : public QObject, public ReminderCardSurface {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool whileAway READ whileAway NOTIFY changed)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY hoveringChanged)
public:
    static constexpr int listedRows = 3;

    struct Lent {
        ClipboardStore& store;
        Scheduler& scheduler;
        std::function<Calendar()> calendar;
        std::function<void(const std::function<QString()>&)> captureLog;
        // Shows a menu at a point of the screen; without it the card's menus do not open.
        std::function<void(MenuSpec menu, QPointF globalPosition)> presentMenu = {};
        // Opens the reminder sheet for a clip ("Pick a time…").
        std::function<void(const Uuid&)> pickTime = {};
    };

    explicit ReminderCard(Lent lent, QObject* parent = nullptr);
    ~ReminderCard() override;
    // The actions of the card's buttons go through the scheduler.
    void setReminders(ReminderScheduler& reminders) { reminders_ = &reminders; }

    void prune() override;
    void show(const std::vector<Uuid>& ids, bool whileAway) override;
    void remove(const Uuid& id) override;
    Q_INVOKABLE void hide();

    // The buttons, by the clip's id string.
    Q_INVOKABLE void copy(const QString& id);
    Q_INVOKABLE void open(const QString& id);
    Q_INVOKABLE void done(const QString& id);
    // Snoozes to a quick time ("inOneHour", "tomorrowMorning", ...).
    Q_INVOKABLE void snooze(const QString& id, const QString& kind);
    Q_INVOKABLE void undo(const QString& id);
    Q_INVOKABLE void doneAll();
    Q_INVOKABLE void snoozeAll(const QString& kind);
    // "and N more": the card goes and the popup shows the rest.
    Q_INVOKABLE void showMore();
    // The snooze menu of one clip (the quick times but one hour, and "Pick a time…") and the
    // "Snooze all" menu (every quick time).
    Q_INVOKABLE void showSnoozeMenu(const QString& id, double globalX, double globalY);
    Q_INVOKABLE void showSnoozeAllMenu(double globalX, double globalY);
    MenuSpec snoozeMenu(const Uuid& id);
    MenuSpec snoozeAllMenu();
    // A clip's picture for its preview; none for text and for a sensitive clip.
    QImage picture(const QString& id) const;

    const std::vector<Uuid>& ids() const { return ids_; }
    bool whileAway() const { return whileAway_; }
    bool hovering() const { return hovering_; }
    void setHovering(bool hovering);
    bool hidePending() const { return hideWork_ != 0; }

    // Each row: id, title, detail (what a noted clip holds), origin, the preview's excerpts (short
    // beside a picture, long without), hasPicture, isLink, undoable.
    QVariantList rows() const;

signals:
    void changed();
    void hoveringChanged();
    // The card should come down (laid out again where it is, when it is up); go back up.
    void presented();
    void dismissed();
    void moreRequested();

private:
    void markDone(const Uuid& id, const ClipReminder& previous);
    void startClock();
    void cancelClock();
    void log(const QString& line) const;

    Lent lent_;
    ReminderScheduler* reminders_ = nullptr;
    std::vector<Uuid> ids_;
    bool whileAway_ = false;
    std::map<Uuid, ClipReminder> undoable_;
    std::map<Uuid, Scheduler::Token> undoWindows_;
    bool hovering_ = false;
    Scheduler::Token hideWork_ = 0;
};

}
