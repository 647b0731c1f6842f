/*
 * Keeps the list of clips on the card and two kinds of timer: one hides the whole card, the other
 * takes away the row of a clip marked done. The buttons parse the clip's id and act through
 * reminders_; when an earlier reminder comes back from there, markDone() keeps it for undo(). Rows
 * are not stored but built from the store on each read, so a change to the list is followed by
 * changed().
 */
#include "app/notes/ReminderCard.h"

#include "app/notes/ReminderPictures.h"
#include "app/notes/ReminderScheduler.h"
#include "app/notes/ReminderText.h"
#include "app/store/ClipboardStore.h"
#include "core/reminders/ReminderRules.h"
#include "core/reminders/ReminderTimes.h"

#include <QVariantMap>
#include <algorithm>

namespace morvel {

namespace {
std::optional<Uuid> uuidOf(const QString& id) { return Uuid::parse(id.toStdString()); }

// The result points into the store's own list: use it at once and do not keep it across a change
// of the store. Null when the clip is gone.
const ClipItem* findClip(const ClipboardStore& store, const Uuid& id)
{
    const auto& items = store.items();
    const auto it = std::find_if(items.begin(), items.end(), [&](const ClipItem& item) { return item.id == id; });
    return it == items.end() ? nullptr : &*it;
}
}

ReminderCard::ReminderCard(Lent lent, QObject* parent) : QObject(parent), lent_(std::move(lent))
{
    connect(&lent_.store, &ClipboardStore::itemsChanged, this, [this] {
        if (!ids_.empty())
            emit changed();
    });
}

ReminderCard::~ReminderCard()
{
    // The scheduled callbacks hold a bare pointer to the card, so none may be left to fire after
    // it is gone.
    lent_.scheduler.cancel(hideWork_);
    for (const auto& [id, token] : undoWindows_)
        lent_.scheduler.cancel(token);
}

// Adds to the card rather than replacing its list: with A and B listed, showing B and C appends
// only C. When nothing is new it returns without a signal, and a running hide keeps its time.
void ReminderCard::show(const std::vector<Uuid>& ids, bool whileAway)
{
    bool added = false;
    for (const Uuid& id : ids) {
        if (std::find(ids_.begin(), ids_.end(), id) == ids_.end()) {
            ids_.push_back(id);
            added = true;
        }
    }
    if (!added)
        return;
    whileAway_ = whileAway_ || whileAway;
    // The view hears of the new rows before the panel measures the content's height on
    // presented().
    emit changed();
    emit presented();
    startClock();
}

// The id must not be a reference into ids_, as it is read again after the erase. Removing the last
// row hides the card.
void ReminderCard::remove(const Uuid& id)
{
    const auto it = std::find(ids_.begin(), ids_.end(), id);
    if (it == ids_.end())
        return;
    ids_.erase(it);
    undoable_.erase(id);
    if (const auto window = undoWindows_.find(id); window != undoWindows_.end()) {
        lent_.scheduler.cancel(window->second);
        undoWindows_.erase(window);
    }
    if (ids_.empty()) {
        hide();
        return;
    }
    // The card shrinks where it is (its content's height follows the rows).
    emit changed();
}

void ReminderCard::prune()
{
    // remove() erases from ids_, so the clips to drop are collected first and removed after the
    // loop.
    std::vector<Uuid> gone;
    for (const Uuid& id : ids_) {
        // A clip just marked done may have no reminder left, yet its row has to stay for the undo;
        // its own window removes it.
        if (undoable_.count(id))
            continue;
        const ClipItem* item = findClip(lent_.store, id);
        if (!item || !item->details().reminder)
            gone.push_back(id);
    }
    for (const Uuid& id : gone)
        remove(id);
}

// Ends pending undos too: the kept reminders are dropped and what was done stays done. The list is
// cleared before dismissed(), because the panel reads ids() later to decide whether its window may
// go.
void ReminderCard::hide()
{
    cancelClock();
    const bool listed = !ids_.empty();
    ids_.clear();
    whileAway_ = false;
    undoable_.clear();
    for (const auto& [id, token] : undoWindows_)
        lent_.scheduler.cancel(token);
    undoWindows_.clear();
    emit changed();
    emit dismissed();
    if (listed)
        log(QStringLiteral("reminders: card went back up"));
}

void ReminderCard::setHovering(bool hovering)
{
    if (hovering_ != hovering) {
        hovering_ = hovering;
        emit hoveringChanged();
    }
    // Leaving the card starts the full time again, not what was left when the pointer came.
    if (hovering)
        cancelClock();
    else
        startClock();
}

void ReminderCard::startClock()
{
    cancelClock();
    if (hovering_ || !undoable_.empty() || ids_.empty())
        return;
    hideWork_ = lent_.scheduler.schedule(ReminderRules::cardSeconds, [this] {
        // The token is spent, so it is zeroed before hide() reaches cancelClock().
        hideWork_ = 0;
        hide();
    });
}

void ReminderCard::cancelClock()
{
    lent_.scheduler.cancel(hideWork_);
    hideWork_ = 0;
}

// Keeps the earlier reminder for undo() and opens the clip's undo window. Marking the same clip
// again replaces both, so the window counts from the latest mark.
void ReminderCard::markDone(const Uuid& id, const ClipReminder& previous)
{
    undoable_[id] = previous;
    cancelClock();
    lent_.scheduler.cancel(undoWindows_[id]);
    undoWindows_[id] = lent_.scheduler.schedule(ReminderRules::undoSeconds, [this, id] {
        // Forgotten first, so that remove() does not find and cancel the token that is just
        // firing.
        undoWindows_.erase(id);
        if (!undoable_.count(id))
            return;
        undoable_.erase(id);
        remove(id);
        // With two clips marked done, the first window to end schedules no hide, as startClock()
        // still sees the other undo; the second does, if rows are left and the pointer is off the
        // card.
        if (!ids_.empty())
            startClock();
    });
    emit changed();
}

void ReminderCard::undo(const QString& text)
{
    const auto id = uuidOf(text);
    if (!id)
        return;
    const auto it = undoable_.find(*id);
    if (it == undoable_.end())
        return;
    const ClipReminder previous = it->second;
    undoable_.erase(it);
    if (const auto window = undoWindows_.find(*id); window != undoWindows_.end()) {
        lent_.scheduler.cancel(window->second);
        undoWindows_.erase(window);
    }
    lent_.store.setReminder(previous, *id);
    emit changed();
    startClock();
}

void ReminderCard::copy(const QString& text)
{
    const auto id = uuidOf(text);
    if (!id || !reminders_)
        return;
    if (const auto previous = reminders_->copy(*id))
        markDone(*id, *previous);
}

void ReminderCard::open(const QString& text)
{
    const auto id = uuidOf(text);
    if (!id || !reminders_)
        return;
    if (const auto previous = reminders_->open(*id))
        markDone(*id, *previous);
}

void ReminderCard::done(const QString& text)
{
    const auto id = uuidOf(text);
    if (!id || !reminders_)
        return;
    if (const auto previous = reminders_->done(*id))
        markDone(*id, *previous);
}

void ReminderCard::snooze(const QString& text, const QString& kind)
{
    const auto id = uuidOf(text);
    const auto quick = QuickTimes::fromString(kind.toStdString());
    if (id && quick && reminders_)
        reminders_->set(*quick, std::nullopt, *id);
}

void ReminderCard::doneAll()
{
    if (!reminders_)
        return;
    // A copy, so that a remove() or hide() reached during done() cannot upset the loop.
    const auto ids = ids_;
    for (const Uuid& id : ids) {
        // Another mark would replace the reminder kept for this clip and restart its window.
        if (undoable_.count(id))
            continue;
        if (const auto previous = reminders_->done(id))
            markDone(id, *previous);
    }
}

void ReminderCard::snoozeAll(const QString& kind)
{
    const auto quick = QuickTimes::fromString(kind.toStdString());
    if (!quick || !reminders_)
        return;
    const auto ids = ids_;
    for (const Uuid& id : ids) {
        if (!undoable_.count(id))
            reminders_->set(*quick, std::nullopt, id);
    }
}

MenuSpec ReminderCard::snoozeMenu(const Uuid& id)
{
    MenuSpec menu;
    for (const auto& option : ReminderTimes::options(lent_.scheduler.clock().now(), lent_.calendar(), true)) {
        if (option.kind == QuickTime::inOneHour)
            continue;  // the button beside the menu
        // The entry holds the id and the kind by value, since it runs after this method has
        // returned; reminders_ is looked up at the click.
        menu.push_back(MenuEntry::item(QString::fromStdString(option.title), {}, [this, id, kind = option.kind] {
            if (reminders_)
                reminders_->set(kind, std::nullopt, id);
        }));
    }
    if (lent_.pickTime) {
        menu.push_back(MenuEntry::separator());
        menu.push_back(MenuEntry::item(QStringLiteral("Pick a time…"), {}, [pick = lent_.pickTime, id] { pick(id); }));
    }
    return menu;
}

MenuSpec ReminderCard::snoozeAllMenu()
{
    MenuSpec menu;
    for (const auto& option : ReminderTimes::options(lent_.scheduler.clock().now(), lent_.calendar(), true)) {
        const QString kind = QString::fromStdString(QuickTimes::toString(option.kind));
        menu.push_back(MenuEntry::item(QString::fromStdString(option.title), {}, [this, kind] { snoozeAll(kind); }));
    }
    return menu;
}

void ReminderCard::showSnoozeMenu(const QString& id, double globalX, double globalY)
{
    const auto clip = uuidOf(id);
    if (clip && lent_.presentMenu)
        lent_.presentMenu(snoozeMenu(*clip), QPointF(globalX, globalY));
}

void ReminderCard::showSnoozeAllMenu(double globalX, double globalY)
{
    if (lent_.presentMenu)
        lent_.presentMenu(snoozeAllMenu(), QPointF(globalX, globalY));
}

QImage ReminderCard::picture(const QString& id) const
{
    const auto clip = uuidOf(id);
    const ClipItem* item = clip ? findClip(lent_.store, *clip) : nullptr;
    return item ? ReminderPictures::thumbnail(lent_.store, *item) : QImage();
}

void ReminderCard::showMore()
{
    hide();
    emit moreRequested();
}

QVariantList ReminderCard::rows() const
{
    QVariantList rows;
    // A clip missing from the store is left out, so three ids with one deleted give two rows while
    // ids_ still holds three.
    for (const Uuid& id : ids_) {
        const ClipItem* item = findClip(lent_.store, id);
        if (!item)
            continue;
        const auto& note = item->details().note;
        QVariantMap row;
        row.insert(QStringLiteral("id"), QString::fromStdString(id.toString()));
        row.insert(QStringLiteral("title"), QString::fromStdString(ReminderText::title(*item)));
        row.insert(QStringLiteral("detail"),
                   note ? QString::fromStdString(ReminderText::excerpt(*item, ReminderText::rowLimit)) : QString());
        row.insert(QStringLiteral("origin"), QString::fromStdString(ReminderText::origin(
                                                 *item, lent_.scheduler.clock().now(), lent_.calendar())));
        row.insert(QStringLiteral("besidePicture"),
                   QString::fromStdString(ReminderText::excerpt(*item, ReminderText::besidePictureLimit)));
        row.insert(QStringLiteral("preview"),
                   QString::fromStdString(ReminderText::excerpt(*item, ReminderText::previewLimit)));
        row.insert(QStringLiteral("sensitive"), item->isSensitive);
        row.insert(QStringLiteral("hasPicture"), !ReminderPictures::thumbnail(lent_.store, *item).isNull());
        row.insert(QStringLiteral("isLink"), item->category == ClipCategory::link);
        row.insert(QStringLiteral("undoable"), undoable_.count(id) != 0);
        rows.push_back(row);
    }
    return rows;
}

void ReminderCard::log(const QString& line) const
{
    if (lent_.captureLog)
        lent_.captureLog([line] { return line; });
}

}
