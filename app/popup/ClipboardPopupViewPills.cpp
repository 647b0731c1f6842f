/*
 * Builds the row of filter pills, switches filters when pills are clicked, lets pills be dragged
 * into a new order and creates pinboards. refreshPills counts the history and fills pillModel_,
 * following liveStripOrder_ during a drag and stripKeys() otherwise. A press arrives as repeated
 * pillPressChanged calls closed by pillPressEnded; holding still turns arranging on, after which
 * movement goes to movePill. finishPillDrag stores the new order and drops the live one.
 * Reordering depends on the frames the view reports through reportPillFrame.
 */
#include "app/popup/ClipboardPopupView.h"
#include "app/popup/PopupTexts.h"

#include "app/store/ClipboardStore.h"
#include "core/base/UnicodeText.h"
#include "core/motion/PillWobble.h"
#include "core/popup/StripOrder.h"
#include "core/reminders/ReminderRules.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace morvel {

namespace {
// Has to stay equal to the length of the prefix that category keys carry: cutting nine characters
// from "category:x" leaves "x".
constexpr std::size_t kCategoryPrefix = 9;  // "category:"
}

// MARK: The row

std::vector<std::string> ClipboardPopupView::stripKeys() const
{
    // The "all" category is left out because its pill is not part of the strip and is clicked with
    // an empty key. The stored order is combined with what exists now, and the last argument tells
    // whether there are any reminders.
    std::vector<std::string> categories;
    for (const ClipCategory category : visibleCategories())
        if (category != ClipCategory::all)
            categories.push_back(StripOrder::categoryKey(std::string(ClipCategories::toString(category))));
    std::vector<std::string> pinboards;
    for (const auto& name : services_.store.pinboards())
        pinboards.push_back(StripOrder::pinboardKey(name));
    return StripOrder::arranged(services_.store.stripOrder(), categories, pinboards, reminderCount_ > 0);
}

void ClipboardPopupView::refreshPills()
{
    const ClipboardStore& store = services_.store;
    // Every count in one pass over the history.
    std::map<ClipCategory, int> byCategory;
    std::map<std::string, int> byPinboard;
    int reminders = 0;
    bool overdue = false;
    const Instant at = now();
    const Calendar cal = calendar();
    // Counts cover the whole history, not the filtered cards, so they do not change while a search
    // narrows the list.
    for (const auto& item : store.items()) {
        ++byCategory[item.category];
        if (item.details().pinboardName)
            ++byPinboard[*item.details().pinboardName];
        if (item.details().reminder) {
            ++reminders;
            overdue = overdue || ReminderRules::isOverdue(*item.details().reminder, at, cal);
        }
    }

    const auto& route = store.captureRoutePinboard();
    std::vector<PillStripModel::Pill> pills;
    // One branch is a stored list and the other a temporary, so the expression yields a copy that
    // lives as long as the loop.
    for (const auto& key : liveStripOrder_ ? *liveStripOrder_ : stripKeys()) {
        PillStripModel::Pill pill;
        pill.key = key;
        // The category branch has to come last: it cuts off the prefix by length without checking
        // it, so reminder and pinboard keys must be ruled out first.
        if (key == StripOrder::remindersKey) {
            pill.kind = QStringLiteral("reminders");
            pill.label = QStringLiteral("Reminders");
            pill.count = reminders;
            pill.isOn = showingReminders_;
            pill.icon = overdue ? QStringLiteral("alarm.fill") : QStringLiteral("alarm");
            pill.dot = overdue ? QStringLiteral("orange") : QString();
        } else if (const auto name = StripOrder::pinboardName(key)) {
            // With no capture route set the comparison is false for every name, so no pill gets
            // the red dot.
            const bool routed = route == *name;
            pill.kind = QStringLiteral("pinboard");
            pill.label = QString::fromStdString(*name);
            // Looking up a board without clips adds an entry of zero, which is the count wanted
            // for an empty pinboard.
            pill.count = byPinboard[*name];
            pill.isOn = selectedPinboard_ == *name;
            pill.icon = routed ? QStringLiteral("smallcircle.filled.circle.fill") : QStringLiteral("pin.fill");
            pill.dot = routed ? QStringLiteral("red") : QString();
        } else {
            // A key whose category part names no category draws nothing.
            const auto category = key.size() > kCategoryPrefix
                                      ? ClipCategories::fromString(std::string_view(key).substr(kCategoryPrefix))
                                      : std::nullopt;
            if (!category)
                continue;
            pill.kind = QStringLiteral("category");
            pill.label = PopupTexts::categoryTitle(*category);
            pill.count = byCategory[*category];
            pill.isOn = !showingReminders_ && !selectedPinboard_ && selectedCategory_ == *category;
        }
        pills.push_back(std::move(pill));
    }
    // Frames of pills that left the row drop out.
    for (auto it = pillFrames_.begin(); it != pillFrames_.end();)
        if (std::none_of(pills.begin(), pills.end(), [&](const auto& pill) { return pill.key == it->first; }))
            it = pillFrames_.erase(it);
        else
            ++it;
    // The model is filled before the signal goes out, so listeners find the new row.
    pillModel_.setPills(std::move(pills));
    emit pillsChanged();
}

int ClipboardPopupView::allCount() const { return static_cast<int>(services_.store.items().size()); }

bool ClipboardPopupView::allIsOn() const
{
    return !showingReminders_ && !selectedPinboard_ && selectedCategory_ == ClipCategory::all;
}

// MARK: Selecting pills

void ClipboardPopupView::allPillClicked() { pillClicked(QString()); }

void ClipboardPopupView::pillClicked(const QString& key)
{
    // Clicks are no selection while arranging, nor right after a pill was dropped.
    if (pillDragJustEnded_ || arrangingPills_)
        return;
    // An empty key is how allPillClicked names the pill for everything. A key that fits no case
    // below changes nothing.
    const std::string text = key.toStdString();
    if (text.empty())
        categoryPillClicked(ClipCategory::all);
    else if (text == StripOrder::remindersKey)
        remindersPillClicked();
    else if (const auto name = StripOrder::pinboardName(text))
        pinboardPillClicked(*name);
    else if (text.size() > kCategoryPrefix)
        if (const auto category = ClipCategories::fromString(std::string_view(text).substr(kCategoryPrefix)))
            categoryPillClicked(*category);
}

// Clicking the lit category goes back to all. wasOn has to be read before the setters run, since
// they change the very fields it tests. If a pinboard is selected the category does not count as
// lit, so the click drops the board and selects the category.
void ClipboardPopupView::categoryPillClicked(ClipCategory category)
{
    const bool wasOn = !showingReminders_ && !selectedPinboard_ && selectedCategory_ == category;
    setTransition(150);
    setShowingReminders(false);
    setSelectedPinboard(std::nullopt);
    setSelectedCategory(wasOn ? ClipCategory::all : category);
}

void ClipboardPopupView::remindersPillClicked()
{
    setTransition(150);
    const bool showing = !showingReminders_;
    setShowingReminders(showing);
    // Reminders are shown without any other filter, so turning them on clears the rest. Turning
    // them off leaves the pinboard and category alone.
    if (showing) {
        setSelectedPinboard(std::nullopt);
        setSelectedCategory(ClipCategory::all);
    }
}

void ClipboardPopupView::pinboardPillClicked(const std::string& name)
{
    // A second click deselects the board. The category is not touched here, so one chosen earlier
    // applies again once the board is off.
    const bool wasOn = selectedPinboard_ == name;
    setTransition(150);
    setShowingReminders(false);
    setSelectedPinboard(wasOn ? std::nullopt : std::optional<std::string>(name));
}

// MARK: Arranging

void ClipboardPopupView::reportPillFrame(const QString& key, double x, double y, double width, double height)
{
    pillFrames_[key.toStdString()] = QRectF(x, y, width, height);
}

void ClipboardPopupView::pillPressChanged(const QString& key, double x, double startX, double translationX,
                                          double translationY)
{
    const std::string pressed = key.toStdString();
    // Only the first report for a pill starts the hold timer; later reports of the same press skip
    // this block. Cancelling first keeps a hold begun on another pill from firing as well.
    if (pressedPill_ != pressed) {
        pressedPill_ = pressed;
        if (!arrangingPills_) {
            services_.scheduler.cancel(pillHold_);
            pillHold_ = services_.scheduler.schedule(pillHoldSeconds, [this] {
                pillHold_ = 0;
                if (!arrangingPills_)
                    startArrangingPills();
            });
        }
    }
    // Either axis counts, so drifting up or down ends a hold just as moving sideways does.
    const bool moved = std::abs(translationX) > pillMoveSlop || std::abs(translationY) > pillMoveSlop;
    if (arrangingPills_) {
        // Once this pill is being dragged, small distances are followed too. Otherwise a pill
        // brought back near its starting point would stop there and ignore the pointer.
        if (!moved && draggingPill_ != pressed)
            return;  // a press on a still pill does nothing
        movePill(pressed, x, startX);
    } else if (moved) {
        // A press that wanders never becomes a hold.
        services_.scheduler.cancel(pillHold_);
        pillHold_ = 0;
    }
}

void ClipboardPopupView::pillPressEnded()
{
    services_.scheduler.cancel(pillHold_);
    pillHold_ = 0;
    // Forgetting the pill lets the next press on it start a fresh hold.
    pressedPill_.reset();
    finishPillDrag();
}

void ClipboardPopupView::startArrangingPills()
{
    if (arrangingPills_)
        return;
    // Set before the flag, so whatever reacts to arranging being switched on finds the start time
    // in place.
    arrangingSince_ = now();
    setTransition(200);
    setArrangingPills(true);
}

void ClipboardPopupView::stopArrangingPills()
{
    // Finishing first saves the order of a drag still under way instead of losing it.
    finishPillDrag();
    setTransition(200);
    setArrangingPills(false);
}

// Follows the pointer with the pill and reorders the live list as its centre passes others. The
// first call of a drag records how far from the centre the pill was gripped: with the centre at
// 100 and the press at 110 the offset is 10, so a pointer at 150 puts the centre at 140. Without
// the offset the pill would jump under the pointer.
void ClipboardPopupView::movePill(const std::string& key, double pointerX, double startX)
{
    if (draggingPill_ != key) {
        if (!liveStripOrder_)
            liveStripOrder_ = stripKeys();
        const auto frame = pillFrames_.find(key);
        // If no frame was reported the press point stands in for the centre, which makes the
        // offset zero.
        const double centre = frame != pillFrames_.end() ? frame->second.center().x() : startX;
        pillGrabDX_ = startX - centre;
        dragPointerX_ = pointerX;
        draggingPill_ = key;
    }
    dragPointerX_ = pointerX;
    if (liveStripOrder_) {
        std::map<std::string, double> centres;
        for (const auto& [pill, frame] : pillFrames_)
            centres.emplace(pill, frame.center().x());
        auto order = StripOrder::reordered(*liveStripOrder_, key, pointerX - pillGrabDX_, centres);
        // The row is rebuilt only when the order really changes, while the drag signal below goes
        // out for each movement.
        if (order != *liveStripOrder_) {
            liveStripOrder_ = std::move(order);
            refreshPills();
        }
    }
    emit pillDragChanged();
}

void ClipboardPopupView::finishPillDrag()
{
    if (draggingPill_) {
        // The store is written only when the pills ended up in a different order, so a pill put
        // back where it was saves nothing.
        if (liveStripOrder_ && *liveStripOrder_ != stripKeys())
            services_.store.setStripOrder(*liveStripOrder_);
        // Makes pillClicked ignore the click that may follow the release. An older guard timer is
        // cancelled first, since it would clear the flag too early for this drag.
        pillDragJustEnded_ = true;
        services_.scheduler.cancel(dragGuard_);
        dragGuard_ = services_.scheduler.schedule(pillDragGuardSeconds, [this] {
            dragGuard_ = 0;
            pillDragJustEnded_ = false;
        });
        draggingPill_.reset();
    }
    // Has to come after saving and before refreshPills, which would otherwise keep building from
    // the live order.
    liveStripOrder_.reset();
    refreshPills();
    emit pillDragChanged();
}

QVariantMap ClipboardPopupView::pillPose(double elapsed, int index) const
{
    const auto pose = PillWobble::pose(elapsed, index);
    return {{QStringLiteral("angle"), pose.angle}, {QStringLiteral("lift"), pose.lift}};
}

QString ClipboardPopupView::draggingPillName() const
{
    return draggingPill_ ? QString::fromStdString(*draggingPill_) : QString();
}

// MARK: The new-pinboard chip

void ClipboardPopupView::addPinboardChipClicked()
{
    setNewPinboardName({});
    setAddingPinboard(true);
    // The field exists on the next turn and takes the typing then.
    QPointer<ClipboardPopupView> self(this);
    services_.scheduler.schedule(0, [self] {
        // Naming may have been cancelled, or the view destroyed, before this runs; the focus must
        // not go to a field that is no longer shown.
        if (self && self->addingPinboard_)
            self->setNewPinboardFocused(true);
    });
}

void ClipboardPopupView::commitNewPinboard()
{
    const std::string name(UnicodeText::trimmed(newPinboardName_.toStdString(), TrimSet::whiteSpace));
    // A name of nothing but whitespace creates no board and only closes the field.
    if (!name.empty()) {
        setTransition(150);
        const auto& pinboards = services_.store.pinboards();
        // An existing name is selected, not created again. The comparison is exact, so names that
        // differ in case count as two boards.
        if (std::find(pinboards.begin(), pinboards.end(), name) == pinboards.end())
            services_.store.createPinboard(name);
        setSelectedPinboard(name);
    }
    setNewPinboardName({});
    setAddingPinboard(false);
    setNewPinboardFocused(false);
    setSearchFocused(true);
}

// Closes the field as commitNewPinboard does, but creates nothing and keeps the selected pinboard.
void ClipboardPopupView::cancelNewPinboard()
{
    setNewPinboardName({});
    setAddingPinboard(false);
    setNewPinboardFocused(false);
    setSearchFocused(true);
}

}
