/*
 * Decides when the reminders stored on clips are presented, and carries out what the user does
 * with them. Store changes, session events, a one-minute heartbeat and a timer for the nearest
 * time lead to check, which picks what is due, hands it to a card or to notifications, matches the
 * backups left with the desktop and arms the timer again. The store holds the lasting state:
 * presenting a reminder writes it back marked, and later checks work from the new list. Delayed
 * calls keep their tokens here so that the destructor can cancel them.
 */
#include "app/notes/ReminderScheduler.h"

#include "app/notes/ReminderText.h"
#include "app/store/ClipboardStore.h"
#include "core/links/LinkDisplay.h"
#include "core/reminders/ReminderPresentation.h"
#include "core/reminders/ReminderTimes.h"

#include <algorithm>
#include <memory>

namespace morvel {

namespace {
const QString kClock = QStringLiteral("\u23F0");

std::string trimmed(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }
}

double ReminderScheduler::delayAfter(Event event)
{
    switch (event) {
    case Event::woke:
    case Event::sessionActive:
        return 2.0;
    case Event::unlocked:
        return 1.0;
    case Event::clockSet:
    case Event::timeZoneChanged:
    case Event::popupHidden:
    case Event::jotClosed:
        return 0.5;
    }
    // The switch has no default, so a compiler can warn when a new event has no case; this return
    // covers a value outside the enum.
    return 0.5;
}

ReminderScheduler::ReminderScheduler(ReminderSchedulerServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    // A full history is slow to walk: the list is made again only after a change, and only the
    // clips that came in are looked at while the history is read.
    connect(&services_.store, &ClipboardStore::itemsChanged, this, &ReminderScheduler::noteItemsChanged);
}

ReminderScheduler::~ReminderScheduler()
{
    // These callbacks capture this, so one left scheduled would run on a destroyed object. A token
    // of 0 means that nothing is pending.
    Scheduler& scheduler = services_.scheduler;
    for (const auto token : {timer_, heartbeat_, itemsPending_})
        scheduler.cancel(token);
    for (const auto token : delayed_)
        scheduler.cancel(token);
}

void ReminderScheduler::start()
{
    // A second run would connect to the store again and handle each change twice.
    if (started_)
        return;
    started_ = true;
    // What an earlier run left goes: this run presents it, and leaves again what is still ahead.
    if (services_.backups && services_.backups->available())
        services_.backups->removeAll();
    services_.notifications.onAction(
        [this](const std::string& key, const std::string& action) { answer(key, action); });
    services_.notifications.onAvailableChanged([this] { emit notificationsAllowedChanged(); });
    // Every change of the history comes here; only a changed list of reminders checks again, on a
    // later turn (a check's own writes must not re-enter it).
    connect(&services_.store, &ClipboardStore::itemsChanged, this, [this] {
        // A nonzero token means a comparison is already waiting, so ten changes in one turn lead
        // to a single call of itemsChanged.
        if (itemsPending_ == 0)
            itemsPending_ = services_.scheduler.schedule(0, [this] {
                itemsPending_ = 0;
                itemsChanged();
            });
    });
    // Takes the first snapshot: lastEntries_ is still empty then, so itemsChanged stores the list
    // and checks, whatever the list holds.
    itemsPending_ = services_.scheduler.schedule(0, [this] {
        itemsPending_ = 0;
        itemsChanged();
    });
    services_.presence.onEvent([this](Presence::Event event) {
        switch (event) {
        case Presence::Event::woke:
            eventHappened(Event::woke);
            break;
        case Presence::Event::sessionActive:
            eventHappened(Event::sessionActive);
            break;
        case Presence::Event::unlocked:
            eventHappened(Event::unlocked);
            break;
        }
    });
    heartbeat();
    check();
}

// Arms itself again before checking, so checks go on about once a minute whatever the timer does.
// This also picks up reminders that present left waiting, since armTimer skips times already past.
void ReminderScheduler::heartbeat()
{
    heartbeat_ = services_.scheduler.schedule(heartbeatSeconds, [this] {
        heartbeat();
        check();
    });
}

// A wake followed at once by an unlock gives two checks, the unlock's after 1 s and the wake's
// after 2 s.
void ReminderScheduler::eventHappened(Event event)
{
    // The callback must erase its own token, but schedule returns that token only once the
    // callback has been handed over, so both share a cell that is filled afterwards. This relies
    // on schedule not running the callback before it returns.
    auto token = std::make_shared<Scheduler::Token>(0);
    *token = services_.scheduler.schedule(delayAfter(event), [this, token] {
        delayed_.erase(*token);
        check();
    });
    delayed_.insert(*token);
}

// A change that leaves the reminders equal, such as a new clip without one, ends here. A check
// that marks a reminder as presented does change the list, so one more check follows it.
void ReminderScheduler::itemsChanged()
{
    if (lastEntries_ && *lastEntries_ == entries())
        return;
    lastEntries_ = entries();
    check();
}

// Connected in the constructor, ahead of the subscription in start, so the cache is up to date
// before itemsChanged compares. Appended clips leave the earlier indexes alone: with 500 clips
// scanned, the scan goes on at index 500. After another kind of change the cache is dropped, and
// entries() reads the history afresh when next asked.
void ReminderScheduler::noteItemsChanged()
{
    if (!services_.store.lastChangeOnlyAppended())
        entries_.reset();
    else if (entries_)
        scanFrom(scanned_);
}

// Needs entries_ to hold a list already, which both callers see to. scanned_ also counts the clips
// without a reminder, because it is an index into the store's items and not the number of entries.
void ReminderScheduler::scanFrom(std::size_t first) const
{
    const auto& items = services_.store.items();
    for (std::size_t i = first; i < items.size(); ++i) {
        if (const auto& reminder = items[i].details().reminder)
            entries_->push_back({items[i].id, *reminder});
    }
    scanned_ = items.size();
}

// The reference is good only until the store changes, since noteItemsChanged may then reset or
// extend the list. Code that writes reminders has to be finished with it first.
const std::vector<ReminderRules::Item>& ReminderScheduler::entries() const
{
    if (!entries_) {
        entries_.emplace();
        scanFrom(0);
    }
    return *entries_;
}

const ClipItem* ReminderScheduler::find(const Uuid& id) const { return services_.store.clip(id); }

// Returns a copy, so a caller can still use the old reminder after a new one has been stored.
std::optional<ClipReminder> ReminderScheduler::reminderOf(const Uuid& id) const
{
    const ClipItem* item = find(id);
    if (!item || !item->details().reminder)
        return std::nullopt;
    return *item->details().reminder;
}

// The due ids are collected before present writes to the store. syncBackups and armTimer come
// after it and ask for entries() again, so they work from the reminders as just marked.
void ReminderScheduler::check()
{
    if (services_.card)
        services_.card->prune();
    const Instant at = now();
    const auto due = ReminderRules::toShow(entries(), at, services_.calendar());
    if (!due.empty())
        present(due, at);
    syncBackups(handOffWhileRunning);
    armTimer();
}

// Works out which backups should exist, removes those that no longer fit, then adds those not
// there yet. backups_ knows only what this run has left, which is why start removes everything
// older before its first check.
void ReminderScheduler::syncBackups(double handOff)
{
    if (!services_.backups || !services_.backups->available())
        return;
    const Instant at = now();
    const Calendar calendar = services_.calendar();
    std::map<Uuid, Instant> wanted;
    for (const auto& entry : entries()) {
        if (!ReminderRules::shouldNotify(entry.reminder))
            continue;
        const Instant fire = ReminderRules::fireDate(entry.reminder, calendar);
        // With a handOff of 90, a reminder 91 s ahead is left with the desktop and one 90 s ahead
        // is not. As the heartbeat checks every 60 s, a reminder that comes inside the limit is
        // normally taken back about 30 s before its time, so that it is not presented twice.
        if (fire - at > handOff)
            wanted.emplace(entry.id, fire);
    }
    std::vector<Uuid> stale;
    for (const auto& [id, date] : backups_) {
        const auto found = wanted.find(id);
        // A moved reminder counts as stale too: its old backup is removed here and a new one is
        // added below with the new time.
        if (found == wanted.end() || found->second != date)
            stale.push_back(id);
    }
    if (!stale.empty()) {
        services_.backups->remove(stale);
        for (const Uuid& id : stale)
            backups_.erase(id);
    }
    // A backup still wanted for the same time is left as it is, words and all.
    for (const auto& [id, fire] : wanted) {
        if (backups_.count(id))
            continue;
        const ClipItem* item = find(id);
        if (!item)
            continue;
        services_.backups->add({id, fire, message(*item)});
        backups_[id] = fire;
    }
}

bool ReminderScheduler::personIsAtTheMac() const
{
    const Presence::State state = services_.presence.state();
    return ReminderPresentation::atMac(state.screenLocked, state.displayAsleep, state.idleSeconds);
}

void ReminderScheduler::present(const std::vector<Uuid>& ids, Instant at)
{
    // Cards count as off without a card, without a cardsEnabled function, or when that function
    // says no. showCard uses the card pointer unchecked, so it depends on surface() not choosing
    // the card while cardsOff is set.
    const bool cards = services_.card && services_.cardsEnabled && services_.cardsEnabled();
    ReminderPresentation::Situation situation;
    situation.atMac = personIsAtTheMac();
    situation.popupOpen = services_.popupOpen && services_.popupOpen();
    situation.jotOpen = services_.jotOpen && services_.jotOpen();
    situation.cardsOff = !cards;
    switch (ReminderPresentation::surface(situation)) {
    case ReminderPresentation::Surface::notification:
        notify(ids, at);
        break;
    case ReminderPresentation::Surface::card:
        showCard(ids, at);
        break;
    case ReminderPresentation::Surface::wait:
        // Nothing is written, so the reminders stay as they are and a later check decides again,
        // at the latest after the next heartbeat.
        break;
    }
}

void ReminderScheduler::notify(const std::vector<Uuid>& ids, Instant at)
{
    for (const Uuid& id : ids) {
        const ClipItem* item = find(id);
        // Without the shouldNotify test, a reminder still listed as due could be posted again at
        // every check. The store write below records that it has gone out.
        if (!item || !item->details().reminder || !ReminderRules::shouldNotify(*item->details().reminder))
            continue;
        const ClipReminder reminder = *item->details().reminder;
        services_.notifications.post(notificationKey(id), message(*item));
        log(QStringLiteral("reminders: notification (not at the computer)"));
        services_.store.setReminder(ReminderRules::notified(reminder, at), id);
    }
}

// Reads all the clips first and writes afterwards, so no pointer from find is in use once
// setReminder changes the store. whileAway becomes true when even one of the reminders had already
// gone out as a notification.
void ReminderScheduler::showCard(const std::vector<Uuid>& ids, Instant at)
{
    std::vector<std::pair<Uuid, ClipReminder>> shown;
    bool whileAway = false;
    bool anyClip = false;
    for (const Uuid& id : ids) {
        const ClipItem* item = find(id);
        if (!item)
            continue;
        anyClip = true;
        if (const auto& reminder = item->details().reminder) {
            whileAway = whileAway || reminder->notifiedAt.has_value();
            shown.emplace_back(id, *reminder);
        }
    }
    if (!anyClip)
        return;
    for (const auto& [id, reminder] : shown)
        services_.store.setReminder(ReminderRules::shown(reminder, at), id);
    // The card takes over from notifications that may still be on display for the same clips.
    removeDelivered(ids);
    services_.card->show(ids, whileAway);
    const auto count = ids.size();
    log(QStringLiteral("reminders: card for %1%2")
            .arg(count)
            .arg(whileAway ? QStringLiteral(" (while away)") : QString()));
}

void ReminderScheduler::armTimer()
{
    services_.scheduler.cancel(timer_);
    timer_ = 0;
    const Calendar calendar = services_.calendar();
    std::optional<Instant> earliest;
    for (const auto& entry : entries()) {
        const auto next = ReminderRules::nextCheck(entry.reminder, calendar);
        // Only times still ahead count. An overdue reminder that is waiting would otherwise give a
        // delay below zero and set off one check after another.
        if (next && *next > now() && (!earliest || *next < *earliest))
            earliest = next;
    }
    if (!earliest)
        return;
    // The slack lets the timer fire just after the time and not just before it, when nothing would
    // be due yet: a reminder 10 minutes ahead waits 600.5 s.
    timer_ = services_.scheduler.schedule(*earliest + timerSlack - now(), [this] {
        timer_ = 0;
        check();
    });
}

void ReminderScheduler::set(QuickTime kind, const std::optional<QuickTimeOption>& fallback, const Uuid& id)
{
    // The quick time is worked out afresh from the present moment; the fallback counts only when
    // that gives nothing. With neither, the clip keeps what it had.
    auto option = ReminderTimes::option(kind, now(), services_.calendar());
    if (!option)
        option = fallback;
    if (option)
        set(option->date, option->wallClock, id);
}

// A clip that already has a reminder gets it moved, otherwise a new one is made. The timer is not
// touched here: the store's change leads to a check on a later turn, which arms it.
void ReminderScheduler::set(Instant date, bool wallClock, const Uuid& id)
{
    const Instant at = now();
    const Calendar calendar = services_.calendar();
    const auto existing = reminderOf(id);
    const ClipReminder reminder = existing ? ReminderRules::moved(*existing, date, wallClock, at, calendar)
                                           : ClipReminder::at(date, wallClock, at, calendar);
    services_.store.setReminder(reminder, id);
    removeDelivered({id});
    if (services_.card)
        services_.card->remove(id);
    if (services_.toast)
        services_.toast(QStringLiteral("Reminder set · ")
                            + QString::fromStdString(ReminderTimes::label(date, at, calendar, calendar.locale())),
                        kClock);
}

std::optional<ClipReminder> ReminderScheduler::done(const Uuid& id)
{
    // Has to be read before the next line clears it, since this is what the caller gets back for
    // an undo.
    auto before = reminderOf(id);
    services_.store.setReminder(std::nullopt, id);
    removeDelivered({id});
    return before;
}

std::optional<ClipReminder> ReminderScheduler::copy(const Uuid& id)
{
    const ClipItem* item = find(id);
    if (!item)
        return std::nullopt;
    // Held by value, so the clip stays intact whatever writing to the clipboard does to the
    // store's list.
    const ClipItem clip = *item;
    services_.store.writeToClipboard(clip, false, true);
    return done(id);
}

std::optional<QUrl> ReminderScheduler::openableAddress(const std::string& text)
{
    const std::string address = trimmed(text);
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Strict parsing rejects malformed text, and the host test rejects a scheme with nothing
    // behind it. Text with another scheme, such as ftp or file, fails here and also below, where
    // the scheme must be empty.
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return url;
    if (scheme.isEmpty() && LinkDisplay::address(address)) {
        const QUrl secure(QStringLiteral("https://") + QString::fromStdString(address), QUrl::StrictMode);
        if (secure.isValid() && !secure.host().isEmpty())
            return secure;
    }
    return std::nullopt;
}

// Both tests come before done, so a clip that is not text or holds no openable address keeps its
// reminder.
std::optional<ClipReminder> ReminderScheduler::open(const Uuid& id)
{
    const ClipItem* item = find(id);
    if (!item || !item->content.isText())
        return std::nullopt;
    const auto url = openableAddress(std::string(item->content.text()));
    if (!url)
        return std::nullopt;
    if (services_.openUrl)
        services_.openUrl(*url);
    return done(id);
}

// Unlike done, this also takes the clip off the card, and it returns nothing to undo with.
void ReminderScheduler::clear(const Uuid& id)
{
    services_.store.setReminder(std::nullopt, id);
    removeDelivered({id});
    if (services_.card)
        services_.card->remove(id);
}

void ReminderScheduler::removeDelivered(const std::vector<Uuid>& ids)
{
    std::vector<std::string> keys;
    keys.reserve(ids.size());
    for (const Uuid& id : ids)
        keys.push_back(notificationKey(id));
    services_.notifications.withdraw(keys);
}

std::string ReminderScheduler::notificationKey(const Uuid& id) { return notificationPrefix + id.toString(); }

std::optional<Uuid> ReminderScheduler::clipOfKey(const std::string& key)
{
    const std::string_view prefix(notificationPrefix);
    // A key that is only the prefix, or that begins differently, belongs to no clip, and answer
    // then ignores it.
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    return Uuid::parse(std::string_view(key).substr(prefix.size()));
}

// A note becomes the title and moves the word Reminder into the body, above the excerpt; without a
// note, or with an empty one, Reminder is the title and the excerpt stands alone. Backups and live
// notifications share this text.
Notifications::Message ReminderScheduler::message(const ClipItem& item)
{
    Notifications::Message message;
    const auto& note = item.details().note;
    const bool hasNote = note && !note->empty();
    message.title = hasNote ? *note : "Reminder";
    const std::string excerpt = ReminderText::excerpt(item, ReminderText::notificationLimit);
    message.body = hasNote ? "Reminder\n" + excerpt : excerpt;
    // The first string of each pair is what answer compares with. An id it does not know is
    // treated there as a click on the notification itself.
    message.actions = {{"copy", "Copy"}, {"snooze", "Snooze 1 hour"}, {"done", "Done"}};
    message.sound = true;
    return message;
}

// A button or a click on a notification; it comes from the bus, so it runs on a later turn.
void ReminderScheduler::answer(const std::string& key, const std::string& action)
{
    const auto clip = clipOfKey(key);
    if (!clip)
        return;
    auto token = std::make_shared<Scheduler::Token>(0);
    *token = services_.scheduler.schedule(0, [this, token, id = *clip, action] {
        delayed_.erase(*token);
        if (action == "copy") {
            copy(id);
            if (services_.toast)
                services_.toast(QStringLiteral("Copied · reminder done"), QStringLiteral("\U0001F4CB"));
        } else if (action == "snooze") {
            set(QuickTime::inOneHour, std::nullopt, id);
        } else if (action == "done") {
            done(id);
        } else if (const auto reminder = reminderOf(id)) {
            // Marked as shown before the card appears, as in showCard. If the reminder was cleared
            // in the meantime, the click does nothing.
            services_.store.setReminder(ReminderRules::shown(*reminder, now()), id);
            if (services_.card)
                services_.card->show({id}, false);
        }
    });
    delayed_.insert(*token);
}

QVariant ReminderScheduler::notificationsAllowedValue() const
{
    const auto allowed = notificationsAllowed();
    // An invalid QVariant reaches QML as undefined, which keeps "not known" apart from false.
    return allowed ? QVariant(*allowed) : QVariant();
}

void ReminderScheduler::log(QString line) const
{
    // The text is moved into the function, which can therefore be called after this method has
    // returned.
    if (services_.captureLog)
        services_.captureLog([line = std::move(line)] { return line; });
}

}
