/*
 * Builds the row of pills from the store's pinboards and the search's counts, and turns clicks,
 * presses and drags on it into filter changes or a new saved order. Signals from the store and the
 * search lead to refresh, which rebuilds the whole row; clicks only set filters on the search and
 * let its signals bring the row up to date. A drag works on its own copy of the order, which
 * refresh prefers to the stored one until the pill is dropped. Pill frames must be reported before
 * a drag can reorder by them, and each press must end with pillPressEnded.
 */
#include "app/popup/CategoryStripModel.h"
#include "app/popup/ClipPicker.h"
#include "app/popup/PopupSearch.h"
#include "app/cards/faces/CardLabels.h"
#include "app/popup/PopupTransition.h"

#include "app/store/ClipboardStore.h"
#include "core/motion/PillWobble.h"
#include "core/popup/StripOrder.h"
#include "core/reminders/ReminderRules.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace morvel {

namespace {

// Eight letters and the colon make 9.
constexpr std::size_t kCategoryPrefix = 9;  // "category:"

// Only the length is tested, not the prefix itself, so callers rule out the reminders key and
// pinboard keys first. "category:link" gives "link" to look up, while a bare "category:" gives
// nothing.
std::optional<ClipCategory> categoryOfKey(const std::string& key)
{
    if (key.size() <= kCategoryPrefix)
        return std::nullopt;
    return ClipCategories::fromString(std::string_view(key).substr(kCategoryPrefix));
}

}

CategoryStripModel::CategoryStripModel(const PopupServices& services, PopupTransition& transition, PopupSearch& search,
                                       ClipPicker& picker, QObject* parent)
    : QObject(parent)
    , services_(services)
    , transition_(transition)
    , search_(search)
    , picker_(picker)
    , arrangingSince_(services.now())
{
    ClipboardStore& store = services_.store;
    // The counts of a hidden popup's pills wait, as its strip does, until it shows.
    connect(&store, &ClipboardStore::itemsChanged, this, [this] {
        // The counts come from the search, so a refresh while it lags behind the store would only
        // redraw old numbers.
        if (!search_.behindStore())
            refresh();
    });
    for (const auto change :
         {&ClipboardStore::pinboardsChanged, &ClipboardStore::stripOrderChanged, &ClipboardStore::captureRouteChanged})
        connect(&store, change, this, &CategoryStripModel::refresh);
    // caughtUpWithStore makes up for the item changes skipped above while the search was behind.
    for (const auto change : {&PopupSearch::categoryChanged, &PopupSearch::pinboardChanged,
                              &PopupSearch::remindersChanged, &PopupSearch::caughtUpWithStore})
        connect(&search_, change, this, &CategoryStripModel::refresh);
    refresh();
}

CategoryStripModel::~CategoryStripModel()
{
    // Both callbacks hold a bare `this`, so neither may still be pending once the model is gone.
    services_.scheduler.cancel(pillHold_);
    services_.scheduler.cancel(dragGuard_);
}

// MARK: The row

std::vector<ClipCategory> CategoryStripModel::visibleCategories() const
{
    const HistoryCounts& counts = search_.counts();
    std::vector<ClipCategory> result;
    for (const ClipCategory category : ClipCategories::allCases)
        if (category == ClipCategory::all || counts.category(category) > 0)
            result.push_back(category);
    return result;
}

std::vector<std::string> CategoryStripModel::stripKeys() const { return stripKeys(search_.reminderCount() > 0); }

// All is left out because it has no key of its own: the row draws it apart, and pillClicked knows
// it by an empty key. The store's saved order is only a preference here; the categories and
// pinboards passed along are the ones that exist now.
std::vector<std::string> CategoryStripModel::stripKeys(bool hasReminders) const
{
    std::vector<std::string> categories;
    for (const ClipCategory category : visibleCategories())
        if (category != ClipCategory::all)
            categories.push_back(StripOrder::categoryKey(std::string(ClipCategories::toString(category))));
    std::vector<std::string> pinboards;
    for (const auto& name : services_.store.pinboards())
        pinboards.push_back(StripOrder::pinboardKey(name));
    return StripOrder::arranged(services_.store.stripOrder(), categories, pinboards, hasReminders);
}

// Rebuilds every pill from scratch, so it can be called at any time and from any signal. During a
// drag the live order is used as it stands, so a category that gains its first clip meanwhile gets
// its pill only after the drop.
void CategoryStripModel::refresh()
{
    const ClipboardStore& store = services_.store;
    const HistoryCounts& counts = search_.counts();
    const int reminders = counts.reminders();
    const bool overdue = counts.anyOverdue(store.items(), services_.now(), services_.userCalendar());

    const auto& route = store.captureRoutePinboard();
    std::vector<PillStripModel::Pill> pills;
    for (const auto& key : liveStripOrder_ ? *liveStripOrder_ : stripKeys(reminders > 0)) {
        PillStripModel::Pill pill;
        pill.key = key;
        if (key == StripOrder::remindersKey) {
            pill.kind = QStringLiteral("reminders");
            pill.label = QStringLiteral("Reminders");
            pill.count = reminders;
            pill.isOn = search_.showingReminders();
            pill.icon = overdue ? QStringLiteral("alarm.fill") : QStringLiteral("alarm");
            pill.dot = overdue ? QStringLiteral("orange") : QString();
        } else if (const auto name = StripOrder::pinboardName(key)) {
            const bool routed = route == *name;
            pill.kind = QStringLiteral("pinboard");
            pill.label = QString::fromStdString(*name);
            pill.count = counts.pinboard(*name);
            pill.isOn = search_.selectedPinboard() == *name;
            pill.icon = routed ? QStringLiteral("smallcircle.filled.circle.fill") : QStringLiteral("pin.fill");
            pill.dot = routed ? QStringLiteral("red") : QString();
        } else {
            // A key whose category part names no category draws nothing.
            const auto category = categoryOfKey(key);
            if (!category)
                continue;
            pill.kind = QStringLiteral("category");
            pill.label = CardLabels::categoryTitle(*category);
            pill.count = counts.category(*category);
            // A category pill is lit only when neither reminders nor a pinboard is showing, since
            // the selected category can stay set underneath a pinboard.
            pill.isOn =
                !search_.showingReminders() && !search_.selectedPinboard() && search_.selectedCategory() == *category;
        }
        pills.push_back(std::move(pill));
    }
    // Frames of pills that left the row drop out.
    for (auto it = pillFrames_.begin(); it != pillFrames_.end();)
        if (std::none_of(pills.begin(), pills.end(), [&](const auto& pill) { return pill.key == it->first; }))
            it = pillFrames_.erase(it);
        else
            ++it;
    pillModel_.setPills(std::move(pills));
    // Sent on every refresh, even when the pills come out the same: allCount and allIsOn are read
    // live from the store and the search, and this is their only change signal.
    emit pillsChanged();
}

// Counts the store's clips directly, unlike the keyed pills, whose numbers come from the search's
// counts.
int CategoryStripModel::allCount() const { return static_cast<int>(services_.store.items().size()); }

bool CategoryStripModel::allIsOn() const { return search_.showsAll(); }

// MARK: Selecting pills

void CategoryStripModel::pillClicked(const QString& key)
{
    // Tested before anything else, so that the click that can follow a drop or a hold does not
    // also switch the filter.
    if (pillDragJustEnded_ || arrangingPills_)
        return;
    const std::string text = key.toStdString();
    if (text.empty())
        categoryPillClicked(ClipCategory::all);
    else if (text == StripOrder::remindersKey)
        remindersPillClicked();
    else if (const auto name = StripOrder::pinboardName(text))
        pinboardPillClicked(*name);
    else if (const auto category = categoryOfKey(text))
        categoryPillClicked(*category);
}

void CategoryStripModel::categoryPillClicked(ClipCategory category)
{
    // Read before the setters below, which change the very state it depends on. Clicking a lit
    // pill falls back to All; clicking All when it is lit leaves it on.
    const bool wasOn =
        !search_.showingReminders() && !search_.selectedPinboard() && search_.selectedCategory() == category;
    transition_.animate(150);
    search_.setShowingReminders(false);
    search_.setSelectedPinboard(std::nullopt);
    search_.setSelectedCategory(wasOn ? ClipCategory::all : category);
}

void CategoryStripModel::remindersPillClicked()
{
    transition_.animate(150);
    const bool showing = !search_.showingReminders();
    search_.setShowingReminders(showing);
    // Turning reminders on clears the other two filters; turning them off touches neither.
    if (showing) {
        search_.setSelectedPinboard(std::nullopt);
        search_.setSelectedCategory(ClipCategory::all);
    }
}

void CategoryStripModel::pinboardPillClicked(const std::string& name)
{
    const bool wasOn = search_.selectedPinboard() == name;
    transition_.animate(150);
    search_.setShowingReminders(false);
    // The selected category is left alone, so its pill lights again once the pinboard is switched
    // off.
    search_.setSelectedPinboard(wasOn ? std::nullopt : std::optional<std::string>(name));
}

// MARK: Arranging

void CategoryStripModel::reportPillFrame(const QString& key, double x, double y, double width, double height)
{
    // movePill takes the centres of the pills from these frames. refresh erases those of pills no
    // longer in the row, so a vanished pill's old place cannot count in the reordering.
    pillFrames_[key.toStdString()] = QRectF(x, y, width, height);
}

// Called repeatedly while a press lasts; only the first call for a key starts the hold timer. When
// the hold fires, arranging begins under the same press, so the pointer can go straight on to drag
// the pill without letting go.
void CategoryStripModel::pillPressChanged(const QString& key, double x, double startX, double translationX,
                                          double translationY)
{
    const std::string pressed = key.toStdString();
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
    // The slop is exclusive: a shift of 3 is still a hold, 3.5 is a move. Either axis is enough.
    const bool moved = std::abs(translationX) > pillMoveSlop || std::abs(translationY) > pillMoveSlop;
    if (arrangingPills_) {
        // Once a pill is being dragged, small shifts count too; otherwise a pill brought back to
        // within 3 of its start would stop following the pointer.
        if (!moved && draggingPill_ != pressed)
            return;  // a press on a still pill does nothing
        movePill(pressed, x, startX);
    } else if (moved) {
        // A press that wanders never becomes a hold.
        services_.scheduler.cancel(pillHold_);
        // pressedPill_ stays set, so later calls of this same press do not start a new hold.
        pillHold_ = 0;
    }
}

// Runs for plain clicks as well. With no pill dragged, finishPillDrag saves nothing and starts no
// click guard, so the click still gets through.
void CategoryStripModel::pillPressEnded()
{
    services_.scheduler.cancel(pillHold_);
    pillHold_ = 0;
    pressedPill_.reset();
    finishPillDrag();
}

void CategoryStripModel::setArrangingPills(bool arranging)
{
    if (arranging == arrangingPills_)
        return;
    arrangingPills_ = arranging;
    // The view rereads reduceMotion on this signal too, so a changed setting is noticed when
    // arranging starts or stops.
    emit arrangingChanged();
}

void CategoryStripModel::startArrangingPills()
{
    if (arrangingPills_)
        return;
    // Set before the change is announced, so arrangingElapsed already counts from this start when
    // the view first asks for a pose.
    arrangingSince_ = services_.now();
    transition_.animate(200);
    setArrangingPills(true);
}

void CategoryStripModel::stopArrangingPills()
{
    // Drops a pill still in hand first, which saves its order. Arranging then ends at once, and
    // the guard started by that drop is what holds back a click arriving just after.
    finishPillDrag();
    transition_.animate(200);
    setArrangingPills(false);
}

void CategoryStripModel::movePill(const std::string& key, double pointerX, double startX)
{
    if (draggingPill_ != key) {
        if (!liveStripOrder_)
            liveStripOrder_ = stripKeys();
        const auto frame = pillFrames_.find(key);
        const double centre = frame != pillFrames_.end() ? frame->second.center().x() : startX;
        // How far from the pill's centre it was grabbed, kept for the whole drag. With the centre
        // at 100 and the press at 110 it is 10, so a pointer at 160 puts the centre at 150.
        // Without a reported frame the press point stands in for the centre and the offset is 0.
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
        if (order != *liveStripOrder_) {
            // Stored before refresh, which draws from it. The store is not written until the drop,
            // so passing over several pills makes one save at most.
            liveStripOrder_ = std::move(order);
            refresh();
        }
    }
    emit pillDragChanged();
}

void CategoryStripModel::finishPillDrag()
{
    if (draggingPill_) {
        // A pill brought back to where it began saves nothing. The live order is cleared only
        // further down, so a refresh during the save still draws the dropped order rather than the
        // old one.
        if (liveStripOrder_ && *liveStripOrder_ != stripKeys())
            services_.store.setStripOrder(*liveStripOrder_);
        pillDragJustEnded_ = true;
        // A second drop gets its full guard: after drops at 0 and 0.1 seconds, the first timer
        // would have lifted it at 0.15, but now it lasts until 0.25.
        services_.scheduler.cancel(dragGuard_);
        dragGuard_ = services_.scheduler.schedule(pillDragGuardSeconds, [this] {
            dragGuard_ = 0;
            pillDragJustEnded_ = false;
        });
        draggingPill_.reset();
    }
    liveStripOrder_.reset();
    refresh();
    emit pillDragChanged();
}

// Unlike stopArrangingPills it saves nothing, and the order is cleared before refresh so that the
// row returns to the stored one.
void CategoryStripModel::dropArrangement()
{
    draggingPill_.reset();
    liveStripOrder_.reset();
    setArrangingPills(false);
    refresh();
    emit pillDragChanged();
}

QVariantMap CategoryStripModel::pillPose(double elapsed, int index) const
{
    const auto pose = PillWobble::pose(elapsed, index);
    return {{QStringLiteral("angle"), pose.angle}, {QStringLiteral("lift"), pose.lift}};
}

QString CategoryStripModel::draggingPillName() const
{
    return draggingPill_ ? QString::fromStdString(*draggingPill_) : QString();
}

// MARK: Menus

MenuSpec CategoryStripModel::pinboardPillMenu(const std::string& name)
{
    // The entries run later, when one is chosen, so they hold a guarded pointer to the model and
    // their own copy of the name.
    QPointer<CategoryStripModel> self(this);
    ClipboardStore& store = services_.store;
    const bool routed = store.captureRoutePinboard() == name;
    MenuSpec menu;
    menu.push_back(MenuEntry::info(routed ? QStringLiteral("Every new copy is being added to this pinboard")
                                          : QStringLiteral("Keep every new copy in this pinboard until you stop")));
    if (routed)
        menu.push_back(
            MenuEntry::item(QStringLiteral("Stop saving new copies here"), QStringLiteral("stop.circle"), [self] {
                if (self)
                    self->services_.store.setCaptureRoute(std::nullopt);
            }));
    else
        menu.push_back(MenuEntry::item(QStringLiteral("Save new copies here"),
                                       QStringLiteral("smallcircle.filled.circle"), [self, name] {
                                           if (self)
                                               self->services_.store.setCaptureRoute(name);
                                       }));
    // "Paste all" is offered only if some clip in the store belongs to the pinboard at this
    // moment.
    const bool holdsClips = std::any_of(store.items().begin(), store.items().end(), [&](const ClipItem& item) {
        return item.details().pinboardName && *item.details().pinboardName == name;
    });
    if (holdsClips) {
        menu.push_back(MenuEntry::separator());
        menu.push_back(MenuEntry::item(QStringLiteral("Paste all"), QStringLiteral("list.number"), [self, name] {
            if (self)
                self->picker_.pastePinboardInOrder(name, false);
        }));
    }
    menu.push_back(MenuEntry::separator());
    menu.push_back(MenuEntry::item(QStringLiteral("Rename…"), QStringLiteral("pencil"), [self, name] {
        // The prompt is an optional callback; where none is set, choosing the entry does nothing.
        if (self && self->services_.promptRenamePinboard)
            self->services_.promptRenamePinboard(name);
    }));
    menu.push_back(MenuEntry::item(
        QStringLiteral("Delete Pinboard…"), QStringLiteral("trash"),
        [self, name] {
            if (self && self->services_.confirmDeletePinboard)
                self->services_.confirmDeletePinboard(name);
        },
        true));
    menu.push_back(MenuEntry::separator());
    menu.push_back(MenuEntry::info(QStringLiteral("Hold any pill to rearrange them")));
    return menu;
}

MenuSpec CategoryStripModel::remindersPillMenu() const
{
    // One instant and one calendar serve the whole scan, so every reminder is judged against the
    // same moment.
    const Instant at = services_.now();
    const Calendar calendar = services_.userCalendar();
    const auto& items = services_.store.items();
    const bool overdue = std::any_of(items.begin(), items.end(), [&](const ClipItem& item) {
        return item.details().reminder && ReminderRules::isOverdue(*item.details().reminder, at, calendar);
    });
    return {MenuEntry::info(overdue ? QStringLiteral("Clips with a reminder. Orange means one is due.")
                                    : QStringLiteral("Clips with a reminder, soonest first")),
            MenuEntry::separator(), MenuEntry::info(QStringLiteral("Hold any pill to rearrange them"))};
}

// Category pills and All have no menu: a key that is neither the reminders key nor a pinboard's
// shows nothing.
void CategoryStripModel::showPillMenu(const QString& key, double globalX, double globalY)
{
    const std::string text = key.toStdString();
    if (text == StripOrder::remindersKey)
        services_.showMenu(remindersPillMenu(), QPointF(globalX, globalY));
    else if (const auto name = StripOrder::pinboardName(text))
        services_.showMenu(pinboardPillMenu(*name), QPointF(globalX, globalY));
}

}
