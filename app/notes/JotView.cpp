/*
 * Holds the state of one offered clip for QML and turns the user's actions into calls on the
 * callbacks, the store and the reminder scheduler. Typed text enters through edit(), which
 * searches it again for a time; a time found there becomes a reminder through tab() or
 * acceptSuggestion(). Reminders are read back from the store, whose itemsChanged signal makes QML
 * read the properties again. The countdown is a chain of single scheduled steps with at most one
 * pending, held in tick_. Menu actions can run after the view is gone, so they hold it through a
 * QPointer.
 */
#include "app/notes/JotView.h"

#include "app/defaults/AppDefaults.h"
#include "app/notes/ReminderScheduler.h"
#include "app/shell/PanelTransition.h"
#include "app/store/ClipboardStore.h"
#include "core/reminders/ReminderTimes.h"

#include <QTimer>
#include <algorithm>

namespace morvel {

namespace {

std::optional<std::string> noteOf(const ClipItem& item)
{
    const auto& note = item.details().note;
    return note ? std::optional<std::string>(*note) : std::nullopt;
}

}

// note_ and remaining_ are filled from the member shown_, because the parameter has already been
// moved from. This relies on shown_ being declared before them in the class.
JotView::JotView(Lent lent, Shown shown, Callbacks callbacks, PanelTransition& transition, QObject* parent)
    : QObject(parent)
    , lent_(std::move(lent))
    , shown_(std::move(shown))
    , callbacks_(std::move(callbacks))
    , transition_(&transition)
    , note_(shown_.keptDraft ? *shown_.keptDraft : QString::fromStdString(noteOf(shown_.item).value_or(std::string())))
    , remaining_(shown_.holdSeconds)
{
    if (const auto& board = shown_.item.details().pinboardName)
        board_ = *board;
    // A note the clip already has, or a recovered draft, can suggest a time before anything is
    // typed. typing_ stays false here, so the countdown still runs.
    suggestion_ = ReminderTimeParser::firstTime(note_.toStdString(), now(), lent_.calendar());
    // The clip's reminder and the pinboards show as the store has them.
    connect(&lent_.store, &ClipboardStore::itemsChanged, this, &JotView::changed);
    connect(&lent_.store, &ClipboardStore::pinboardsChanged, this, &JotView::changed);
    keepCounting();
}

// The pending step captures a bare this, so it must not outlive the view.
JotView::~JotView() { lent_.scheduler.cancel(tick_); }

QObject* JotView::transition() const { return transition_.data(); }

void JotView::call(const std::function<void()>& callback) const
{
    if (callback)
        callback();
}

// Looks the clip up by id on each call. A clip still in the store without a reminder gives
// nothing, even if shown_ was handed over with one; shown_ counts only when the id is not found.
std::optional<ClipReminder> JotView::reminder() const
{
    const auto& items = lent_.store.items();
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const ClipItem& item) { return item.id == shown_.item.id; });
    const ClipItem& source = found != items.end() ? *found : shown_.item;
    const auto& reminder = source.details().reminder;
    return reminder ? std::optional<ClipReminder>(*reminder) : std::nullopt;
}

// Setting the same value again returns early, so onInteract is called once per gain of focus.
// Losing focus resumes the countdown from where it stood, unless the note has been typed in.
void JotView::setFocused(bool focused)
{
    if (focused == focused_)
        return;
    focused_ = focused;
    emit changed();
    if (focused)
        call(callbacks_.onInteract);
    else
        keepCounting();
}

double JotView::barFraction() const
{
    // The floor avoids dividing by zero when the hold time is 0. With a hold of 5 and 1.25 left,
    // the bar is at 0.25.
    const double whole = shown_.holdSeconds > 0.001 ? shown_.holdSeconds : 0.001;
    return std::clamp(remaining_ / whole, 0.0, 1.0);
}

// The order of the cases is the priority, and infoText() must keep the same order or the kind and
// the text would disagree. A clip with a reminder whose note also names a time gives "reminder".
QString JotView::infoKind() const
{
    if (reminder())
        return QStringLiteral("reminder");
    if (suggestion_)
        return QStringLiteral("suggestion");
    if (shown_.alreadyCopied)
        return QStringLiteral("alreadyCopied");
    if (shown_.keptDraft)
        return QStringLiteral("recovered");
    return {};
}

QString JotView::infoText() const
{
    const Calendar calendar = lent_.calendar();
    if (const auto set = reminder())
        return QString::fromStdString(ReminderTimes::badge(*set, now(), calendar, calendar.locale()));
    if (suggestion_)
        return QString::fromStdString(ReminderTimes::label(suggestion_->date, now(), calendar, calendar.locale()));
    if (shown_.alreadyCopied)
        return *shown_.alreadyCopied;
    return shown_.keptDraft ? QStringLiteral("Recovered unsaved note") : QString();
}

QString JotView::suggestionHelp() const
{
    if (!suggestion_)
        return {};
    const Calendar calendar = lent_.calendar();
    return QStringLiteral("Remind me ")
           + QString::fromStdString(ReminderTimes::sentence(suggestion_->date, now(), calendar, calendar.locale()));
}

bool JotView::showsNewBadge() const { return !lent_.defaults || !lent_.defaults->boolValue(chipIntroducedKey); }

// Without defaults nothing is recorded, and showsNewBadge() stays true.
void JotView::newBadgeGone()
{
    if (lent_.defaults && !lent_.defaults->boolValue(chipIntroducedKey))
        lent_.defaults->set(chipIntroducedKey, true);
}

// Unchanged text returns before typing_ is set, so it does not stop the countdown. Once set,
// typing_ is never cleared, and the countdown stays stopped for the rest of this view's life.
void JotView::edit(const QString& note)
{
    if (note == note_)
        return;
    note_ = note;
    typing_ = true;
    if (callbacks_.onEdit)
        callbacks_.onEdit(note_);
    suggestion_ = ReminderTimeParser::firstTime(note_.toStdString(), now(), lent_.calendar());
    emit changed();
}

// An existing reminder keeps Tab from setting the suggestion; acceptSuggestion() itself makes no
// such check.
bool JotView::tab()
{
    if (reminder() || !suggestion_)
        return false;
    acceptSuggestion();
    return true;
}

void JotView::acceptSuggestion()
{
    if (!suggestion_)
        return;
    call(callbacks_.onInteract);
    if (lent_.reminders)
        lent_.reminders->set(suggestion_->date, suggestion_->wallClock, shown_.item.id);
}

void JotView::removeReminder()
{
    call(callbacks_.onInteract);
    if (lent_.reminders)
        lent_.reminders->clear(shown_.item.id);
}

void JotView::submit()
{
    if (callbacks_.onCommit)
        callbacks_.onCommit(note_);
}

void JotView::escape()
{
    if (creatingBoard_) {
        creatingBoard_ = false;
        emit changed();
        return;
    }
    call(callbacks_.onCancel);
}

void JotView::clickNote()
{
    call(callbacks_.onInteract);
    call(callbacks_.onRequestFocus);
    // The signal waits for the event loop, so it comes after both callbacks have returned. With
    // this as context, it is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, &JotView::focusNoteRequested);
}

// Safe to call at any time: a nonzero tick_ means a step is already pending, and a second one
// would make the bar run twice as fast.
void JotView::keepCounting()
{
    if (tick_ == 0 && panelOpen_ && !typing_ && !focused_ && remaining_ > 0)
        tick_ = lent_.scheduler.schedule(tickSeconds, [this] {
            // Cleared first, or keepCounting() below would take this finished step for a pending
            // one and the chain would end.
            tick_ = 0;
            tick();
            keepCounting();
        });
}

void JotView::tick()
{
    // edit() and setFocused() do not cancel a pending step, so it may arrive after either; it then
    // changes nothing.
    if (typing_ || focused_ || remaining_ <= 0)
        return;
    // A last step with 0.03 left ends at 0, not at -0.02.
    remaining_ = std::max(remaining_ - tickSeconds, 0.0);
    emit remainingChanged();
}

void JotView::panelClosed()
{
    // Besides the cancel, this keeps a later loss of focus from starting the countdown again.
    panelOpen_ = false;
    lent_.scheduler.cancel(tick_);
    tick_ = 0;
}

MenuSpec JotView::pinboardMenu()
{
    MenuSpec menu;
    menu.push_back(MenuEntry::item(QStringLiteral("None"), {}, [self = QPointer(this)] {
        if (self)
            self->pickBoard(std::nullopt);
    }));
    const auto& boards = lent_.store.pinboards();
    if (!boards.empty())
        menu.push_back(MenuEntry::separator());
    for (const std::string& name : boards) {
        // A tab would start a shortcut column in the menu's title.
        QString title = QString::fromStdString(name);
        title.replace(QLatin1Char('\t'), QLatin1Char(' '));
        MenuEntry entry = MenuEntry::item(title, {}, [self = QPointer(this), name] {
            if (self)
                self->pickBoard(name);
        });
        // With no board chosen, board_ equals no name and no entry is checked.
        entry.checked = board_ == name;
        menu.push_back(std::move(entry));
    }
    menu.push_back(MenuEntry::separator());
    menu.push_back(MenuEntry::item(QStringLiteral("New pinboard…"), {}, [self = QPointer(this)] {
        if (self)
            self->startCreatingBoard();
    }));
    return menu;
}

// An empty board means no pinboard. The view only remembers the choice for display; passing it on
// is left to onPinboard.
void JotView::pickBoard(const std::optional<std::string>& board)
{
    board_ = board;
    if (callbacks_.onPinboard)
        callbacks_.onPinboard(board);
    call(callbacks_.onInteract);
    emit changed();
}

MenuSpec JotView::clockMenu()
{
    const bool has = hasReminder();
    MenuSpec menu;
    menu.push_back(MenuEntry::info(has ? QStringLiteral("Change reminder") : QStringLiteral("Remind me")));
    const Calendar calendar = lent_.calendar();
    // One instant serves both the options and their labels, so the two cannot fall on different
    // sides of midnight.
    const Instant at = now();
    const Uuid id = shown_.item.id;
    ReminderScheduler* reminders = lent_.reminders;
    for (const QuickTimeOption& option : ReminderTimes::options(at, calendar, false)) {
        const QString title =
            QString::fromStdString(option.title) + QStringLiteral(" · ")
            + QString::fromStdString(ReminderTimes::label(option.date, at, calendar, calendar.locale()));
        // The scheduler and the id are captured apart from the view, so the reminder is set even
        // if the view has gone. The scheduler is a plain pointer and must outlive the menu.
        menu.push_back(MenuEntry::item(title, {}, [self = QPointer(this), reminders, option, id] {
            if (reminders)
                reminders->set(option.kind, option, id);
            if (self)
                self->call(self->callbacks_.onInteract);
        }));
    }
    menu.push_back(MenuEntry::separator());
    menu.push_back(
        MenuEntry::item(QStringLiteral("Pick a time…"), {}, [self = QPointer(this), pickTime = lent_.pickTime, id] {
            // The panel closes (keeping the note) before the sheet opens.
            if (self)
                self->submit();
            if (pickTime)
                pickTime(id);
        }));
    if (has)
        menu.push_back(MenuEntry::item(QStringLiteral("Remove reminder"), {}, [reminders, id] {
            if (reminders)
                reminders->clear(id);
        }));
    return menu;
}

void JotView::popPinboardMenu(double globalX, double globalY)
{
    if (!lent_.presentMenu)
        return;
    call(callbacks_.onInteract);
    lent_.presentMenu(pinboardMenu(), QPointF(globalX, globalY));
}

void JotView::popClockMenu(double globalX, double globalY)
{
    if (!lent_.presentMenu)
        return;
    call(callbacks_.onInteract);
    lent_.presentMenu(clockMenu(), QPointF(globalX, globalY));
}

void JotView::startCreatingBoard()
{
    call(callbacks_.onInteract);
    creatingBoard_ = true;
    emit changed();
    call(callbacks_.onRequestFocus);
    QTimer::singleShot(0, this, &JotView::focusBoardFieldRequested);
}

// A blank name leaves the row open; " Work " becomes "Work". The store is asked to create the
// board before onPinboard names it to the panel.
void JotView::createBoard(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    const std::string board = trimmed.toStdString();
    lent_.store.createPinboard(board);
    board_ = board;
    if (callbacks_.onPinboard)
        callbacks_.onPinboard(board);
    creatingBoard_ = false;
    emit changed();
}

}
