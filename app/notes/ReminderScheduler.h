#pragma once
// Qt first: moc cannot read the standard library's <concepts>, which core/base/Uuid.h brings in, before it.
#include <QObject>
#include "app/notes/ReminderCardSurface.h"
#include "core/base/Calendar.h"
#include "core/reminders/ClipReminder.h"
#include "core/reminders/QuickTime.h"
#include "core/reminders/QuickTimeOption.h"
#include "core/reminders/ReminderRules.h"
#include "platform/desktop/Notifications.h"
#include "platform/desktop/ReminderBackups.h"
#include "platform/session/Presence.h"
#include "platform/time/Scheduler.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace morvel {

class ClipboardStore;
struct ClipItem;

// What the scheduler reads and drives besides the store. Functions left empty count as "no".
struct ReminderSchedulerServices {
    ClipboardStore& store;
    Scheduler& scheduler;
    Presence& presence;
    Notifications& notifications;
    // Where reminders are left for while Morvel is not running (null: nowhere).
    ReminderBackups* backups = nullptr;
    // The user's calendar now (its zone is read afresh, so a zone change counts at the next check).
    std::function<Calendar()> calendar = {};
    std::function<bool()> cardsEnabled = {};
    std::function<bool()> popupOpen = {};
    std::function<bool()> jotOpen = {};
    // Null while there is no card: due reminders then always go out as notifications.
    ReminderCardSurface* card = nullptr;
    std::function<void(const QString& message, const QString& icon)> toast = {};
    std::function<void(const std::function<QString()>&)> captureLog = {};
    std::function<void(const QUrl&)> openUrl = {};
};

// Turns the reminders stored on clips into cards and notifications at their time, and is the one
// way the interface sets, snoozes, completes, copies, opens and removes a reminder. Waits are
// counted on the scheduler's wall clock and re-armed after every change, so a clock or zone change
// and a suspend are caught up. Each reminder more than handOffWhileRunning ahead is also left with
// the desktop (ReminderBackups), and at quit every future one, so that it comes while Morvel is not
// running; at start everything left is taken back. Reminders that fell due while Morvel was not
// running are presented by the first check after start. Main thread.
class ReminderScheduler final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant notificationsAllowed READ notificationsAllowedValue NOTIFY notificationsAllowedChanged)
public:
    static constexpr double heartbeatSeconds = 60;
    static constexpr double timerSlack = 0.5;
    static constexpr const char* notificationPrefix = "morvel.reminder.";
    // A reminder is left with the desktop only while it is further ahead than this; nearer, the
    // scheduler presents it itself.
    static constexpr double handOffWhileRunning = 90;

    // Events after which the scheduler checks again, each after its own delay.
    enum class Event { woke, sessionActive, clockSet, timeZoneChanged, popupHidden, jotClosed, unlocked };
    static double delayAfter(Event event);

    explicit ReminderScheduler(ReminderSchedulerServices services, QObject* parent = nullptr);
    ~ReminderScheduler() override;

    // Once: the items subscription, the presence events, the heartbeat and a first check.
    void start();
    void check();
    // Makes the backups left match the reminders never presented that fire more than `handOff`
    // seconds from now: a check passes handOffWhileRunning, the quit 0.
    void syncBackups(double handOff);
    // Schedules its own delayed check for the event; nothing coalesces them.
    void eventHappened(Event event);

    void set(QuickTime kind, const std::optional<QuickTimeOption>& fallback, const Uuid& id);
    void set(Instant date, bool wallClock, const Uuid& id);
    // Each returns the reminder the clip had before it was cleared (for an undo), or nothing.
    std::optional<ClipReminder> copy(const Uuid& id);
    std::optional<ClipReminder> open(const Uuid& id);
    std::optional<ClipReminder> done(const Uuid& id);
    void clear(const Uuid& id);

    // Whether the person is at the computer now.
    bool personIsAtTheMac() const;
    // true when a notification server answers, false when none does, nothing without a session bus.
    std::optional<bool> notificationsAllowed() const { return services_.notifications.available(); }

    // The notification key of a clip, and the clip of a key.
    static std::string notificationKey(const Uuid& id);
    static std::optional<Uuid> clipOfKey(const std::string& key);
    static Notifications::Message message(const ClipItem& item);
    // The address `open` would open for this text: http(s) as it is, a bare address as https.
    static std::optional<QUrl> openableAddress(const std::string& text);

signals:
    void notificationsAllowedChanged();

private:
    QVariant notificationsAllowedValue() const;
    // The clips with a reminder, newest first; kept until the history changes, and followed as the
    // older clips come in at its end.
    const std::vector<ReminderRules::Item>& entries() const;
    void noteItemsChanged();
    // Adds the reminders of the clips from `first` to the end to the entries.
    void scanFrom(std::size_t first) const;
    const ClipItem* find(const Uuid& id) const;
    std::optional<ClipReminder> reminderOf(const Uuid& id) const;
    void itemsChanged();
    void present(const std::vector<Uuid>& ids, Instant now);
    void notify(const std::vector<Uuid>& ids, Instant now);
    void showCard(const std::vector<Uuid>& ids, Instant now);
    void armTimer();
    void heartbeat();
    void removeDelivered(const std::vector<Uuid>& ids);
    void answer(const std::string& key, const std::string& action);
    void log(QString line) const;
    Instant now() const { return services_.scheduler.clock().now(); }

    ReminderSchedulerServices services_;
    bool started_ = false;
    Scheduler::Token timer_ = 0;
    Scheduler::Token heartbeat_ = 0;
    Scheduler::Token itemsPending_ = 0;
    std::set<Scheduler::Token> delayed_;
    std::optional<std::vector<ReminderRules::Item>> lastEntries_;
    mutable std::optional<std::vector<ReminderRules::Item>> entries_;
    // How many of the store's clips the entries have looked at.
    mutable std::size_t scanned_ = 0;
    // The backups left in this run, with the fire date each was left for.
    std::map<Uuid, Instant> backups_;
};

}
