#include "app/popup/ClipboardPopupView.h"
#include "app/popup/MenuPresenter.h"
#include "app/popup/PopupStyle.h"
#include "app/popup/PopupTexts.h"
#include "app/popup/TextOverflow.h"

#include "app/shell/AppState.h"
#include "app/shell/tips/HelperTipStore.h"
#include "app/shell/SettingsStore.h"
#include "app/store/ClipSearch.h"
#include "app/store/ClipSearchIndex.h"
#include "app/store/ClipboardStore.h"
#include "app/store/thumbnails/SVGRenderer.h"
#include "core/base/UnicodeText.h"
#include "core/popup/EmptyStateMessage.h"
#include "core/popup/StripOrder.h"
#include "core/reminders/ReminderRules.h"

#include <QThreadPool>
#include <algorithm>
#include <unordered_map>

namespace morvel {

namespace {

// A keystroke's search that answers within this is drawn in the typed letter's frame: one frame
// instead of two (the letter, then the result), which on a software renderer take as long as
// the search.
constexpr std::chrono::milliseconds keystrokeResultWait{10};

}

ClipboardPopupView::ClipboardPopupView(PopupServices services, bool isPasteBoard, double topInset, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , isPasteBoard_(isPasteBoard)
    , topInset_(topInset)
    , pictureSizes_(services_.store)
    , filterJobs_(services_.runOffMainThread)
    , hoverRead_(services_.scheduler)
    , multiDrag_(services_, isPasteBoard)
    , stripResetID_(Uuid::random())
{
    arrangingSince_ = now();
    presentMenu = [](MenuSpec menu, QPointF at) { MenuPresenter::popup(menu, at); };
    filteredModel_.rowState = [this](const ClipItem& item) {
        ClipListModel::RowState state;
        const bool open = hoverRead_.openID() == item.id;
        state.tileWidth = tileWidth(item) + (open ? cardWidth + cardSpacing : 0);
        const auto at = std::find(selectionOrder_.begin(), selectionOrder_.end(), item.id);
        state.selectionIndex = at == selectionOrder_.end() ? 0 : static_cast<int>(at - selectionOrder_.begin()) + 1;
        state.expanded = open;
        state.dimmed = moodBoardDimmed(item);
        return state;
    };

    ClipboardStore& store = services_.store;
    connect(&store, &ClipboardStore::itemsChanged, this, &ClipboardPopupView::storeItemsChanged);
    connect(&store, &ClipboardStore::pinboardsChanged, this, &ClipboardPopupView::refreshPills);
    connect(&store, &ClipboardStore::stripOrderChanged, this, &ClipboardPopupView::refreshPills);
    connect(&store, &ClipboardStore::captureRouteChanged, this, [this] {
        refreshPills();
        emit bannersChanged();
    });
    connect(&store, &ClipboardStore::lastTaggedIDChanged, this, &ClipboardPopupView::lastTaggedIDChanged);
    connect(&hoverRead_, &HoverReadModel::openIDChanged, this, [this] {
        refreshRows();
        emit coachChanged();
    });
    connect(&pictureSizes_, &CardPictureSizes::known, this, &ClipboardPopupView::refreshRows);

    const SubscribeOptions later{true, false};
    services_.settings.skin().subscribe(
        this,
        [this](const auto&) {
            refreshRows();
            emit skinChanged();
        },
        later);
    services_.settings.captureEnabled().subscribe(
        this, [this](bool) { emit bannersChanged(); }, later);
    services_.settings.tipsEnabled().subscribe(
        this, [this](bool) { emit coachChanged(); }, later);
    services_.appState.isPinned.subscribe(
        this, [this](bool) { emit isPinnedChanged(); }, later);

    lastTaggedID_ = store.lastTaggedID();
    reminderCount_ = reminderCount();
    behindStore_ = hiddenPopup();
    refilter(true);
    refreshPills();
    scheduleClockTick();
}

ClipboardPopupView::~ClipboardPopupView()
{
    Scheduler& scheduler = services_.scheduler;
    for (const auto token : {clock_, pendingHelper_, pillHold_, dragGuard_})
        scheduler.cancel(token);
    for (const auto token : toastTimers_)
        scheduler.cancel(token);
}

// MARK: Services

Instant ClipboardPopupView::now() const { return services_.scheduler.clock().now(); }

Calendar ClipboardPopupView::calendar() const { return services_.calendar ? services_.calendar() : Calendar::utc(); }

bool ClipboardPopupView::popupVisible() const { return services_.popupVisible && services_.popupVisible(); }

bool ClipboardPopupView::hiddenPopup() const
{
    // The board shows on its own, whatever the popup does.
    return !isPasteBoard_ && services_.popupVisible && !services_.popupVisible();
}

bool ClipboardPopupView::reduceMotion() const { return services_.reduceMotion && services_.reduceMotion(); }

bool ClipboardPopupView::isPinned() const { return services_.appState.isPinned.get(); }

// Plain text is wanted with Shift (a click; Alt and a click is the window manager's) or Alt held
// (Ctrl+Alt+digit, Alt and a menu entry).
bool ClipboardPopupView::plainTextHeld() const
{
    if (!services_.modifiers)
        return false;
    const auto held = services_.modifiers();
    return held.testFlag(Qt::AltModifier) || held.testFlag(Qt::ShiftModifier);
}

void ClipboardPopupView::log(const std::function<QString()>& message) const
{
    if (services_.captureLog)
        services_.captureLog(message);
}

void ClipboardPopupView::toast(const QString& message, const QString& icon) const
{
    if (services_.toast)
        services_.toast(message, icon);
}

void ClipboardPopupView::hidePopup(bool fast) const
{
    if (services_.hidePopup)
        services_.hidePopup(fast, nullptr);
}

void ClipboardPopupView::saveTipProgress(const std::function<void(HelperTipProgress&)>& change)
{
    HelperTipProgress progress = services_.helperTips.progress();
    change(progress);
    services_.helperTips.setProgress(progress);
}

void ClipboardPopupView::setTransition(int milliseconds)
{
    if (transitionMs_ == milliseconds)
        return;
    transitionMs_ = milliseconds;
    emit transitionMsChanged();
}

const ClipItem* ClipboardPopupView::clip(const Uuid& id) const
{
    for (const auto& item : services_.store.items())
        if (item.id == id)
            return &item;
    return nullptr;
}

const ClipItem* ClipboardPopupView::clip(const QString& id) const
{
    const auto parsed = Uuid::parse(id.toStdString());
    return parsed ? clip(*parsed) : nullptr;
}

// MARK: Lifecycle

void ClipboardPopupView::cameOnScreen()
{
    resetToDefaults();
    hoverRead_.canGrow = [this](const Uuid& id) { return canGrowForReading(id); };
}

void ClipboardPopupView::disappeared()
{
    if (!isPasteBoard_)
        services_.appState.popupMultiSelecting = false;
}

void ClipboardPopupView::popupWillShow()
{
    popupShowing();
    if (services_.refreshPasteAccess)
        services_.refreshPasteAccess();
    if (!isPasteBoard_)
        saveTipProgress([this](HelperTipProgress& progress) { progress.recordOpen(now()); });
    std::vector<NotchApps::Running> running;
    if (services_.runningApps)
        for (const auto& app : services_.runningApps())
            running.push_back({app.name, app.bundleID});
    std::set<std::string> offered;
    for (const auto& name : services_.settings.notchAppsOffered().get())
        offered.insert(name.toStdString());
    notchAppSuggestion_ = NotchApps::suggestion(services_.settings.notchPlacement().get(),
                                                services_.settings.notchHoverEnabled().get(), running, offered);
    emit bannersChanged();
}

void ClipboardPopupView::popupShowing()
{
    if (behindStore_)
        followStore();
}

void ClipboardPopupView::popupWillHide()
{
    hoverRead_.close();
    services_.scheduler.cancel(pendingHelper_);
    pendingHelper_ = 0;
    dismissCoach();
    // An arrangement not yet dropped is lost.
    draggingPill_.reset();
    liveStripOrder_.reset();
    setArrangingPills(false);
    refreshPills();
    emit pillDragChanged();
}

void ClipboardPopupView::popupSessionExpired()
{
    if (!isPasteBoard_)
        resetToDefaults();
}

void ClipboardPopupView::resetToDefaults()
{
    setSearchText({});
    setSelectedCategory(ClipCategory::all);
    setSelectedPinboard(std::nullopt);
    setShowingReminders(false);
    setMultiSelectMode(false);
    setSelectionOrder({});
    setAddingPinboard(false);
    setNewPinboardName({});
    setMoodBoardHovering(false);
    stripResetID_ = Uuid::random();
    emit stripResetIDChanged();
    setSearchFocused(true);
    if (!isPasteBoard_)
        services_.appState.popupMultiSelecting = false;
    // The popup opens on the whole history, never on the rows of the search before.
    filterJobs_.finish();
}

void ClipboardPopupView::dismissCoach() { setCoach({}, {}, {}, {}, {}); }

void ClipboardPopupView::scheduleClockTick()
{
    clock_ = services_.scheduler.schedule(clockInterval, [this] {
        ++clockTick_;
        emit clockTickChanged();
        // The Reminders order and the overdue marks follow the clock.
        if (showingReminders_)
            refilter();
        refreshPills();
        scheduleClockTick();
    });
}

// MARK: Reactions to the store

void ClipboardPopupView::storeItemsChanged()
{
    services_.searchIndex.itemsChanged();
    if (hiddenPopup())
        fallBehindStore();
    else
        followStore();
}

void ClipboardPopupView::fallBehindStore()
{
    if (behindStore_)
        return;
    behindStore_ = true;
    filterJobs_.cancel();
    showRows({}, ClipListModel::plan(filteredModel_.keys(), {}), filteredModel_.version());
}

void ClipboardPopupView::followStore()
{
    behindStore_ = false;
    storeChanged_ = true;
    refilter(true);
    refreshPills();
    emit selectionOrderChanged();
    const int count = reminderCount();
    if (count != reminderCount_) {
        reminderCount_ = count;
        if (count == 0 && showingReminders_) {
            setTransition(150);
            setShowingReminders(false);
        }
    }
}

void ClipboardPopupView::lastTaggedIDChanged()
{
    const auto id = services_.store.lastTaggedID();
    if (id == lastTaggedID_)
        return;
    lastTaggedID_ = id;
    if (!id || !services_.settings.customTaggingEnabled().get())
        return;
    const ClipItem* item = clip(*id);
    if (!item || !item->details().smartTag)
        return;
    showTagToast(*id, QString::fromStdString(*item->details().smartTag));
}

// MARK: State writes

void ClipboardPopupView::setSearchText(const QString& text)
{
    if (text == searchText_)
        return;

    searchText_ = text;
    emit searchTextChanged();
    hoverRead_.close();
    dismissCoach();
    if (!text.isEmpty())
        services_.helperTips.used(HelperTip::search);
    if (!selectionOrder_.empty()) {
        setTransition(120);
        setSelectionOrder({});
    }
    refilter();
    filterJobs_.finishWithin(keystrokeResultWait);
}

void ClipboardPopupView::setSelectedCategory(ClipCategory category)
{
    if (category == selectedCategory_)
        return;
    selectedCategory_ = category;
    emit filtersChanged();
    hoverRead_.close();
    dismissCoach();
    if (!selectionOrder_.empty()) {
        setTransition(120);
        setSelectionOrder({});
    }
    refilter();
    refreshPills();
}

void ClipboardPopupView::setSelectedPinboard(std::optional<std::string> name)
{
    if (name == selectedPinboard_)
        return;
    selectedPinboard_ = std::move(name);
    emit filtersChanged();
    refilter();
    refreshPills();
}

void ClipboardPopupView::setShowingReminders(bool showing)
{
    if (showing == showingReminders_)
        return;
    showingReminders_ = showing;
    emit filtersChanged();
    hoverRead_.close();
    dismissCoach();
    refilter();
    refreshPills();
}

void ClipboardPopupView::setMultiSelectMode(bool on)
{
    if (on == multiSelectMode_)
        return;
    multiSelectMode_ = on;
    emit multiSelectModeChanged();
    hoverRead_.close();
    dismissCoach();
    if (!isPasteBoard_)
        services_.appState.popupMultiSelecting = on;
    refreshRows();
    emit footerChanged();
    emit coachChanged();
    refreshEscape();
}

void ClipboardPopupView::setSelectionOrder(std::vector<Uuid> order)
{
    if (order == selectionOrder_)
        return;
    selectionOrder_ = std::move(order);
    emit selectionOrderChanged();
    refreshRows();
    if (!isPasteBoard_ && multiSelectMode_ && selectionOrder_.size() >= 2)
        selectionChanged();
}

void ClipboardPopupView::refreshEscape()
{
    const bool escape = escapeEnabled();
    if (escape == escapeEnabled_)
        return;
    escapeEnabled_ = escape;
    emit escapeEnabledChanged();
}

void ClipboardPopupView::setSearchFocused(bool focused)
{
    if (focused == searchFocused_)
        return;
    searchFocused_ = focused;
    emit searchFocusedChanged();
}

void ClipboardPopupView::setAddingPinboard(bool adding)
{
    if (adding == addingPinboard_)
        return;
    addingPinboard_ = adding;
    emit addingPinboardChanged();
    refreshEscape();
}

void ClipboardPopupView::setNewPinboardName(const QString& name)
{
    if (name == newPinboardName_)
        return;
    newPinboardName_ = name;
    emit newPinboardNameChanged();
}

void ClipboardPopupView::setNewPinboardFocused(bool focused)
{
    if (focused == newPinboardFocused_)
        return;
    newPinboardFocused_ = focused;
    emit newPinboardFocusedChanged();
    // Losing the keyboard while the field is open abandons it.
    if (!focused && addingPinboard_)
        cancelNewPinboard();
}

void ClipboardPopupView::setMoodBoardHovering(bool hovering)
{
    if (hovering == moodBoardHovering_)
        return;
    setTransition(150);
    moodBoardHovering_ = hovering;
    emit moodBoardHoveringChanged();
    refreshRows();
}

void ClipboardPopupView::setArrangingPills(bool arranging)
{
    if (arranging == arrangingPills_)
        return;
    arrangingPills_ = arranging;
    emit arrangingChanged();
    refreshEscape();
}

void ClipboardPopupView::setCoach(std::optional<Uuid> tile, std::optional<CardTips::Kind> kind,
                                  std::optional<HelperTip> tip, std::optional<QString> actionTitle,
                                  std::optional<Uuid> clipID)
{
    if (tile == coachTileID_ && kind == coachKind_ && tip == helperTip_ && actionTitle == helperActionTitle_
        && clipID == helperClipID_)
        return;
    coachTileID_ = tile;
    coachKind_ = kind;
    helperTip_ = tip;
    helperActionTitle_ = std::move(actionTitle);
    helperClipID_ = clipID;
    emit coachChanged();
}

void ClipboardPopupView::setTagToast(std::optional<TagToast> toast)
{
    if (toast == tagToast_)
        return;
    tagToast_ = std::move(toast);
    emit tagToastChanged();
}

// MARK: Derived lists

void ClipboardPopupView::refilter(bool storeChanged)
{
    if (behindStore_)
        return;
    // Whatever was on its way is older than this.
    filterJobs_.cancel();
    const ClipList& items = services_.store.items();
    const std::string query = searchText_.toStdString();
    const bool searching = !UnicodeText::trimmed(query, TrimSet::whiteSpace).empty();
    std::vector<const ClipItem*> shown;

    if (showingReminders_) {
        std::vector<ReminderRules::Item> reminders;
        std::unordered_map<std::string, const ClipItem*> byID;
        for (const auto& item : items) {
            if (!item.details().reminder)
                continue;
            reminders.push_back({item.id, *item.details().reminder});
            byID.emplace(item.id.toString(), &item);
        }
        const Calendar cal = calendar();
        for (const auto& id : ReminderRules::listOrder(reminders, now(), cal))
            if (const auto found = byID.find(id.toString()); found != byID.end())
                shown.push_back(found->second);
        if (searching) {
            // Few clips: ranked in the Reminders order by the plain search.
            ClipList ordered;
            for (const ClipItem* item : shown)
                ordered.push_back(*item);
            shown.clear();
            for (const auto& match : ClipSearch::matchingSearch(ordered, query, now(), cal))
                shown.push_back(byID.at(match.id.toString()));
        }
        showFiltered(std::move(shown));
        return;
    }
    std::function<bool(const ClipItem&)> keeps;
    if (selectedPinboard_)
        keeps = [name = *selectedPinboard_](const ClipItem& item) {
            return item.details().pinboardName && *item.details().pinboardName == name;
        };
    else if (selectedCategory_ != ClipCategory::all)
        keeps = [category = selectedCategory_](const ClipItem& item) { return item.category == category; };
    // Off the main thread too when the history is shown again after a search or through another
    // pill (a strip already filled stays meanwhile): its diff with the rows shown is as long as
    // the history.
    if (!storeChanged && (searching || filteredModel_.count() > 0)) {
        startSearch(query, std::move(keeps));
        return;
    }
    if (searching && !services_.searchIndex.snapshot(items, now(), calendar())->readySoon()) {
        // Much to fold (a long text came, or the history's first folding is under way): the rows
        // still in the store stay until the search, off the main thread, answers.
        std::unordered_map<Uuid, const ClipItem*, UuidHash> byID;
        byID.reserve(items.size());
        for (const auto& item : items)
            byID.emplace(item.id, &item);
        for (const Uuid& id : filteredModel_.keys())
            if (const auto found = byID.find(id); found != byID.end())
                shown.push_back(found->second);
        showFiltered(std::move(shown));
        startSearch(query, std::move(keeps));
        return;
    }
    if (searching) {
        // The ranking grades each clip on its own and keeps list order within a rank, so the
        // ranked history filtered is the filtered history ranked.
        for (const ClipItem* item : services_.searchIndex.matchingSearch(items, query, now(), calendar()))
            if (!keeps || keeps(*item))
                shown.push_back(item);
    } else {
        shown.reserve(items.size());
        for (const auto& item : items)
            if (!keeps || keeps(item))
                shown.push_back(&item);
    }
    showFiltered(std::move(shown));
}

// The search grades and ranks the history off the main thread; a keystroke that comes meanwhile
// makes it stale, and it stops.
void ClipboardPopupView::startSearch(const std::string& query, std::function<bool(const ClipItem&)> keeps)
{
    const ClipList& items = services_.store.items();
    auto snapshot = services_.searchIndex.snapshot(items, now(), calendar());
    // Which places of the list the pill lets through (clips can't be read off the main thread).
    std::shared_ptr<std::vector<bool>> kept;
    if (keeps) {
        kept = std::make_shared<std::vector<bool>>(items.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            (*kept)[i] = keeps(items[i]);
    }
    ClipSearchIndex& index = services_.searchIndex;
    filterJobs_.start([this, &index, snapshot, query, kept, shownKeys = filteredModel_.keys(),
                       version = filteredModel_.version()](const std::function<bool()>& stop) {
        auto positions = index.rank(*snapshot, query, stop);
        if (!positions)
            return LatestJobRunner::Delivery();
        if (kept)
            std::erase_if(*positions, [&](std::uint32_t i) { return !(*kept)[i]; });
        std::vector<Uuid> ids;
        ids.reserve(positions->size());
        for (const std::uint32_t i : *positions)
            ids.push_back(snapshot->ids[i]);
        auto plan = ClipListModel::plan(shownKeys, ids);
        return LatestJobRunner::Delivery(
            [this, snapshot, positions = std::move(*positions), ids = std::move(ids), plan = std::move(plan), version] {
                // Any change of the store since made this result stale; the count only guards it.
                const ClipList& now = services_.store.items();
                if (now.size() != snapshot->ids.size())
                    return;
                std::vector<ClipRow> rows;
                rows.reserve(positions.size());
                for (std::size_t k = 0; k < positions.size(); ++k)
                    rows.push_back({ids[k], &now[positions[k]]});
                showRows(std::move(rows), plan, version);
            });
    });
}

void ClipboardPopupView::warmSearch()
{
    const auto run = services_.runOffMainThread ? services_.runOffMainThread : [](std::function<void()> job) {
        QThreadPool::globalInstance()->start(std::move(job));
    };
    services_.searchIndex.warm(services_.store.items(), now(), calendar(), run);
}

void ClipboardPopupView::showFiltered(std::vector<const ClipItem*> shown)
{
    std::vector<ClipRow> rows;
    rows.reserve(shown.size());
    std::vector<Uuid> ids;
    ids.reserve(shown.size());
    for (const ClipItem* item : shown) {
        rows.push_back({item->id, item});
        ids.push_back(item->id);
    }
    showRows(std::move(rows), ClipListModel::plan(filteredModel_.keys(), ids), filteredModel_.version());
}

void ClipboardPopupView::showRows(std::vector<ClipRow> rows, const ClipListModel::Plan& plan, int planVersion)
{
    // The first cards' pictures are measured ahead, so the strip opens with their widths known.
    constexpr std::size_t kMeasuredAhead = 30;
    for (std::size_t i = 0; i < std::min(rows.size(), kMeasuredAhead); ++i)
        pictureSizes_.aspect(*rows[i].item);
    filteredModel_.setRows(std::move(rows), plan, planVersion, storeChanged_);
    storeChanged_ = false;
    emit footerChanged();
}

void ClipboardPopupView::refreshRows() { filteredModel_.rowStatesChanged(); }

int ClipboardPopupView::reminderCount() const
{
    const ClipList& items = services_.store.items();
    return static_cast<int>(std::count_if(items.begin(), items.end(),
                                          [](const ClipItem& item) { return item.details().reminder.has_value(); }));
}

std::vector<ClipCategory> ClipboardPopupView::visibleCategories() const
{
    const auto active = services_.store.activeCategories();
    std::vector<ClipCategory> result;
    for (const ClipCategory category : ClipCategories::allCases)
        if (category == ClipCategory::all || active.count(category))
            result.push_back(category);
    return result;
}

std::vector<const ClipItem*> ClipboardPopupView::orderedSelection() const
{
    std::vector<const ClipItem*> result;
    if (selectionOrder_.empty())
        return result;
    // One pass over the history, not one per selected clip.
    std::map<Uuid, const ClipItem*> selected;
    for (const auto& id : selectionOrder_)
        selected.emplace(id, nullptr);
    for (const auto& item : services_.store.items())
        if (const auto found = selected.find(item.id); found != selected.end() && !found->second)
            found->second = &item;
    for (const auto& id : selectionOrder_)
        if (const ClipItem* item = selected.at(id))
            result.push_back(item);
    return result;
}

namespace {
bool isPicture(const ClipItem& item)
{
    return item.content.kind() == ClipContent::Kind::image || item.content.kind() == ClipContent::Kind::svg;
}
}

int ClipboardPopupView::orderedSelectionVisualCount() const
{
    const auto selection = orderedSelection();
    return static_cast<int>(
        std::count_if(selection.begin(), selection.end(), [](const ClipItem* item) { return isPicture(*item); }));
}

bool ClipboardPopupView::moodBoardDimmed(const ClipItem& item) const
{
    return moodBoardHovering_
           && std::find(selectionOrder_.begin(), selectionOrder_.end(), item.id) != selectionOrder_.end()
           && !isPicture(item);
}

bool ClipboardPopupView::canGrowForReading(const Uuid& id) const
{
    if (isPasteBoard_ || multiSelectMode_)
        return false;
    const ClipItem* item = clip(id);
    if (!item || item->isSensitive || !item->content.isText())
        return false;
    if (item->category == ClipCategory::link)
        return true;
    if (item->category == ClipCategory::color || SVGRenderer::looksLikeSVG(item->content.text()))
        return false;
    return TextOverflow::exceedsCard(item->id, item->content.text(), 130, 6);
}

bool ClipboardPopupView::canPreview(const ClipItem& item) const
{
    return !item.isSensitive && item.content.isText() && item.category != ClipCategory::color
           && !SVGRenderer::looksLikeSVG(item.content.text());
}

double ClipboardPopupView::tileWidth(const ClipItem& item) const
{
    const auto aspect = pictureSizes_.aspect(item);
    if (!aspect)
        return cardWidth;
    return std::clamp((cardHeight - 28) * *aspect, cardWidth, maxTileWidth);
}

// MARK: Footer and empty state

namespace {
bool filterActive(ClipCategory category, const std::optional<std::string>& pinboard, bool reminders)
{
    return category != ClipCategory::all || pinboard || reminders;
}
}

QString ClipboardPopupView::footerText() const
{
    const auto total = static_cast<qlonglong>(services_.store.items().size());
    if (filterActive(selectedCategory_, selectedPinboard_, showingReminders_))
        return QStringLiteral("%1 of %2").arg(filteredModel_.count()).arg(total);
    return QStringLiteral("%1 items").arg(total);
}

QString ClipboardPopupView::emptyStateSymbol() const
{
    if (services_.store.items().empty())
        return QStringLiteral("clipboard");
    if (showingReminders_)
        return QStringLiteral("alarm");
    if (selectedPinboard_)
        return QStringLiteral("pin");
    return PopupTexts::categorySymbol(selectedCategory_);
}

QString ClipboardPopupView::emptyStateMessage() const
{
    std::optional<std::string> label;
    if (showingReminders_)
        label = "Reminders";
    else if (selectedCategory_ != ClipCategory::all)
        label = PopupTexts::categoryTitle(selectedCategory_).toStdString();
    return QString::fromStdString(
        EmptyStateMessage::text(!services_.store.items().empty(), searchText_.toStdString(), selectedPinboard_, label));
}

QString ClipboardPopupView::emptyStateHint() const
{
    const auto hint =
        EmptyStateMessage::hint(!services_.store.items().empty(), searchText_.toStdString(), selectedPinboard_);
    return hint ? QString::fromStdString(*hint) : QString();
}

// MARK: Text forms for QML

QString ClipboardPopupView::skinName() const
{
    return QString::fromUtf8(Skins::toString(services_.settings.skin().get()).data());
}

QColor ClipboardPopupView::pillOnFill() const { return PopupStyle::pillOnFill(services_.settings.skin().get()); }
QColor ClipboardPopupView::pillOnText() const { return PopupStyle::pillOnText(services_.settings.skin().get()); }
bool ClipboardPopupView::mutesInWhite() const { return PopupStyle::mutesInWhite(services_.settings.skin().get()); }

QColor ClipboardPopupView::notchBannerForeground() const
{
    return PopupStyle::notchBannerForeground(services_.settings.skin().get()).value_or(QColor(Qt::transparent));
}

QString ClipboardPopupView::selectedCategoryName() const
{
    return QString::fromUtf8(ClipCategories::toString(selectedCategory_).data());
}

QString ClipboardPopupView::selectedPinboardName() const
{
    return selectedPinboard_ ? QString::fromStdString(*selectedPinboard_) : QString();
}

QString ClipboardPopupView::stripResetIDText() const { return QString::fromStdString(stripResetID_.toString()); }

namespace {
QString idText(const std::optional<Uuid>& id) { return id ? QString::fromStdString(id->toString()) : QString(); }
}

QString ClipboardPopupView::coachTileIDText() const { return idText(coachTileID_); }
QString ClipboardPopupView::helperClipIDText() const { return idText(helperClipID_); }
QString ClipboardPopupView::tagToastID() const { return tagToast_ ? idText(tagToast_->id) : QString(); }
QString ClipboardPopupView::tagToastText() const { return tagToast_ ? tagToast_->text : QString(); }
QString ClipboardPopupView::helperActionTitleText() const { return helperActionTitle_.value_or(QString()); }

QString ClipboardPopupView::coachKindName() const
{
    if (!coachKind_)
        return {};
    return *coachKind_ == CardTips::Kind::basics ? QStringLiteral("basics") : QStringLiteral("copy");
}

QString ClipboardPopupView::helperTipName() const
{
    return helperTip_ ? QString::fromUtf8(toString(*helperTip_).data()) : QString();
}

}
