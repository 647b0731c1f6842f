#include "app/popup/PopupSearch.h"
#include "app/popup/CardPictureSizes.h"
#include "app/cards/faces/CardLabels.h"
#include "app/popup/PopupTransition.h"

#include "app/shell/tips/HelperTipStore.h"
#include "app/store/ClipSearch.h"
#include "app/store/ClipSearchIndex.h"
#include "app/store/ClipboardStore.h"
#include "core/base/UnicodeText.h"
#include "core/popup/EmptyStateMessage.h"
#include "core/reminders/ReminderRules.h"

#include <QQuickWindow>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace morvel {

PopupSearch::PopupSearch(const PopupServices& services, PopupTransition& transition, CardPictureSizes& pictureSizes,
                         bool isPasteBoard, QObject* parent)
    : QObject(parent)
    , services_(services)
    , transition_(transition)
    , pictureSizes_(pictureSizes)
    , filterJobs_(services.runOffMainThread)
    , restJobs_(services.runOffMainThread)
    , isPasteBoard_(isPasteBoard)
    , folding_({services.searchIndex, services.store, services.scheduler, [&services] { return services.now(); },
                [&services] { return services.userCalendar(); }, services.runOffMainThread},
               foldingKeptAfterClose)
{
    connect(&services_.store, &ClipboardStore::itemsChanged, this, &PopupSearch::storeItemsChanged);
    reminderCount_ = reminderCount();
    behindStore_ = hiddenPopup();
    refilter(true);
}

PopupSearch::~PopupSearch() = default;

// MARK: State

void PopupSearch::setSearchText(const QString& text)
{
    if (text == searchText_)
        return;
    searchText_ = text;
    emit searchTextChanged();
    if (!text.isEmpty())
        services_.helperTips.used(HelperTip::search);
    refilter();
    filterJobs_.finishWithin(keystrokeResultWait);
}

void PopupSearch::setSearchFocused(bool focused)
{
    if (focused == searchFocused_)
        return;
    searchFocused_ = focused;
    emit searchFocusedChanged();
}

void PopupSearch::setSelectedCategory(ClipCategory category)
{
    if (category == selectedCategory_)
        return;
    selectedCategory_ = category;
    emit categoryChanged();
    refilter();
}

void PopupSearch::setSelectedPinboard(std::optional<std::string> name)
{
    if (name == selectedPinboard_)
        return;
    selectedPinboard_ = std::move(name);
    emit pinboardChanged();
    refilter();
}

void PopupSearch::setShowingReminders(bool showing)
{
    if (showing == showingReminders_)
        return;
    showingReminders_ = showing;
    emit remindersChanged();
    refilter();
}

bool PopupSearch::showsAll() const
{
    return !showingReminders_ && !selectedPinboard_ && selectedCategory_ == ClipCategory::all;
}

void PopupSearch::clear()
{
    transition_.animate(120);
    setSearchText({});
}

void PopupSearch::clockTicked()
{
    if (showingReminders_)
        refilter();
}

// MARK: The store

void PopupSearch::storeItemsChanged()
{
    services_.searchIndex.itemsChanged();
    // A picture just copied is measured now, in the background, so that its card opens at its
    // width rather than widening in front of the user.
    const ClipList& items = services_.store.items();
    for (std::size_t i = 0; i < std::min(items.size(), measuredAhead); ++i)
        pictureSizes_.aspect(items[i]);
    if (hiddenPopup())
        fallBehindStore();
    else
        followStore();
}

bool PopupSearch::hiddenPopup() const
{
    // The board shows on its own, whatever the popup does.
    return !isPasteBoard_ && services_.popupVisible && !services_.popupVisible();
}

void PopupSearch::popupShowing()
{
    if (!behindStore_)
        return;
    followStore();
    emit caughtUpWithStore();
}

void PopupSearch::fallBehindStore()
{
    if (behindStore_)
        return;
    behindStore_ = true;
    filterJobs_.cancel();
    restJobs_.cancel();
    pendingRest_ = {};
    showFiltered(ShownClips());
}

void PopupSearch::followStore()
{
    behindStore_ = false;
    storeChanged_ = true;
    refilter(true);
    const int count = reminderCount();
    if (count == reminderCount_)
        return;
    reminderCount_ = count;
    // The last reminder gone: the Reminders pill switches off.
    if (count == 0 && showingReminders_) {
        transition_.animate(150);
        setShowingReminders(false);
    }
}

const HistoryCounts& PopupSearch::counts() const
{
    counts_.follow(services_.store.items(), services_.store.journal());
    return counts_;
}

// MARK: The rows

void PopupSearch::refilter(bool storeChanged)
{
    if (behindStore_)
        return;
    // Whatever was on its way is older than this.
    filterJobs_.cancel();
    restJobs_.cancel();
    pendingRest_ = {};
    const ClipList& items = services_.store.items();
    const std::string query = searchText_.toStdString();
    const bool searching = !UnicodeText::trimmed(query, TrimSet::whiteSpace).empty();

    if (showingReminders_) {
        showFiltered(ShownClips(reminders(query, searching)));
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
    std::vector<const ClipItem*> shown;
    const Instant now = services_.now();
    const Calendar calendar = services_.userCalendar();
    if (searching && !services_.searchIndex.snapshot(items, now, calendar, &services_.store.journal())->readySoon()) {
        // Much to fold (a long text came, or the history's first folding is under way): the rows
        // still in the store stay until the search, off the main thread, answers.
        std::unordered_map<Uuid, const ClipItem*, UuidHash> byID;
        byID.reserve(items.size());
        for (const auto& item : items)
            byID.emplace(item.id, &item);
        for (const Uuid& id : filteredModel_.keys())
            if (const auto found = byID.find(id); found != byID.end())
                shown.push_back(found->second);
        showFiltered(ShownClips(std::move(shown)), false);
        startSearch(query, std::move(keeps));
        return;
    }
    if (!searching && !keeps) {
        showFiltered(ShownClips::every(items));
        return;
    }
    if (searching) {
        // The ranking grades each clip on its own and keeps list order within a rank, so the
        // ranked history filtered is the filtered history ranked.
        for (const ClipItem* item :
             services_.searchIndex.matchingSearch(items, query, now, calendar, &services_.store.journal()))
            if (!keeps || keeps(*item))
                shown.push_back(item);
    } else {
        for (const auto& item : items)
            if (keeps(item))
                shown.push_back(&item);
    }
    showFiltered(ShownClips(std::move(shown)));
}

// The clips with a reminder, overdue first, then by fire date; a search keeps that order.
std::vector<const ClipItem*> PopupSearch::reminders(const std::string& query, bool searching) const
{
    std::vector<ReminderRules::Item> reminders;
    std::unordered_map<std::string, const ClipItem*> byID;
    for (const auto& item : services_.store.items()) {
        if (!item.details().reminder)
            continue;
        reminders.push_back({item.id, *item.details().reminder});
        byID.emplace(item.id.toString(), &item);
    }
    const Instant now = services_.now();
    const Calendar calendar = services_.userCalendar();
    std::vector<const ClipItem*> shown;
    for (const auto& id : ReminderRules::listOrder(reminders, now, calendar))
        if (const auto found = byID.find(id.toString()); found != byID.end())
            shown.push_back(found->second);
    if (!searching)
        return shown;
    // Few clips: ranked in the Reminders order by the plain search.
    ClipList ordered;
    for (const ClipItem* item : shown)
        ordered.push_back(*item);
    shown.clear();
    for (const auto& match : ClipSearch::matchingSearch(ordered, query, now, calendar))
        shown.push_back(byID.at(match.id.toString()));
    return shown;
}

// The search grades and ranks the history off the main thread; a keystroke that comes meanwhile
// makes it stale, and it stops.
void PopupSearch::startSearch(const std::string& query, std::function<bool(const ClipItem&)> keeps)
{
    const ClipList& items = services_.store.items();
    auto snapshot =
        services_.searchIndex.snapshot(items, services_.now(), services_.userCalendar(), &services_.store.journal());
    // Which places of the list the pill lets through (clips can't be read off the main thread).
    std::shared_ptr<std::vector<bool>> kept;
    if (keeps) {
        kept = std::make_shared<std::vector<bool>>(items.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            (*kept)[i] = keeps(items[i]);
    }
    ClipSearchIndex& index = services_.searchIndex;
    // The strip's rows first: grading stops once they are known (the phrase matches come first);
    // the rest follows on a job of its own.
    filterJobs_.start([this, &index, snapshot, query, kept, shownKeys = filteredModel_.keys(),
                       version = filteredModel_.version()](const std::function<bool()>& stop) {
        auto head = index.rankHead(*snapshot, query, stripRows, kept.get(), stop);
        if (!head)
            return LatestJobRunner::Delivery();
        std::vector<Uuid> ids;
        const std::size_t rows = std::min(head->positions.size(), stripRows);
        ids.reserve(rows);
        for (std::size_t k = 0; k < rows; ++k)
            ids.push_back(snapshot->ids[head->positions[k]]);
        auto plan = ClipListModel::plan(shownKeys, ids);
        return LatestJobRunner::Delivery(
            [this, snapshot, query, kept, head = std::move(*head), plan = std::move(plan), version]() mutable {
                auto shown = resolved(*snapshot, std::move(head.positions));
                if (!shown)
                    return;
                showRows(std::move(*shown), plan, version, head.complete);
                if (!head.complete)
                    startRestAfterFrame(snapshot, query, kept);
            });
    });
}

void PopupSearch::drawnIn(QQuickWindow& window)
{
    window_ = &window;
    connect(&window, &QQuickWindow::frameSwapped, this, &PopupSearch::startPendingRest);
}

void PopupSearch::finishStrip()
{
    filterJobs_.finish();
    startPendingRest();
    restJobs_.finish();
}

void PopupSearch::startRestAfterFrame(std::shared_ptr<const ClipSearchIndex::Snapshot> snapshot,
                                      const std::string& query, std::shared_ptr<std::vector<bool>> kept)
{
    pendingRest_ = [this, snapshot = std::move(snapshot), query, kept = std::move(kept)] {
        startRest(snapshot, query, kept);
    };
    if (window_)
        window_->update();  // a frame even when the rows drew nothing new
    else
        startPendingRest();
}

void PopupSearch::startPendingRest()
{
    if (auto rest = std::exchange(pendingRest_, {}))
        rest();
}

// Every match, once the strip's rows are shown: they are its first, so the rows stay.
void PopupSearch::startRest(std::shared_ptr<const ClipSearchIndex::Snapshot> snapshot, const std::string& query,
                            std::shared_ptr<std::vector<bool>> kept)
{
    ClipSearchIndex& index = services_.searchIndex;
    restJobs_.start([this, &index, snapshot, query, kept](const std::function<bool()>& stop) {
        auto positions = index.rank(*snapshot, query, stop, ClipSearchIndex::Spread::background);
        if (!positions)
            return LatestJobRunner::Delivery();
        if (kept)
            std::erase_if(*positions, [&](std::uint32_t i) { return !(*kept)[i]; });
        return LatestJobRunner::Delivery([this, snapshot, positions = std::move(*positions)]() mutable {
            if (auto shown = resolved(*snapshot, std::move(positions))) {
                filtered_ = std::move(*shown);
                counted_ = filtered_.size();
                emit shownChanged();
            }
        });
    });
}

std::optional<ShownClips> PopupSearch::resolved(const ClipSearchIndex::Snapshot& snapshot,
                                                std::vector<std::uint32_t> positions) const
{
    // Any change of the store since made this result stale; the count only guards it. The clips
    // are looked up as they are read (a million of them took the main thread tens of milliseconds).
    const ClipList& now = services_.store.items();
    if (now.size() != snapshot.ids.size())
        return std::nullopt;
    return ShownClips(now, std::move(positions));
}

void PopupSearch::warmSearch() { folding_.warm(); }

void PopupSearch::popupWillShow() { folding_.shown(); }

void PopupSearch::popupWillHide() { folding_.hidden(); }

void PopupSearch::showFiltered(ShownClips shown, bool whole)
{
    const auto plan = ClipListModel::plan(filteredModel_.keys(), stripIds(shown));
    showRows(std::move(shown), plan, filteredModel_.version(), whole);
}

std::vector<Uuid> PopupSearch::stripIds(const ShownClips& shown)
{
    std::vector<Uuid> ids;
    ids.reserve(std::min(shown.size(), stripRows));
    for (std::size_t i = 0; i < std::min(shown.size(), stripRows); ++i)
        ids.push_back(shown[i]->id);
    return ids;
}

void PopupSearch::showRows(ShownClips shown, const ClipListModel::Plan& plan, int planVersion, bool whole)
{
    if (whole)
        counted_ = shown.size();
    for (std::size_t i = 0; i < std::min(shown.size(), measuredAhead); ++i)
        pictureSizes_.aspect(*shown[i]);
    std::vector<ClipRow> rows;
    rows.reserve(std::min(shown.size(), stripRows));
    for (std::size_t i = 0; i < std::min(shown.size(), stripRows); ++i)
        rows.push_back({shown[i]->id, shown[i]});
    filtered_ = std::move(shown);
    filteredModel_.setRows(std::move(rows), plan, planVersion, storeChanged_);
    storeChanged_ = false;
    emit shownChanged();
}

void PopupSearch::cardShown(int row)
{
    const auto first = static_cast<std::size_t>(filteredModel_.count());
    if (row < 0 || static_cast<std::size_t>(row) + stripRows / 2 < first)
        return;
    std::vector<ClipRow> rows;
    for (std::size_t i = first; i < std::min(filtered_.size(), first + stripRows); ++i)
        rows.push_back({filtered_[i]->id, filtered_[i]});
    filteredModel_.appendRows(std::move(rows));
}

// MARK: Footer and empty state

QString PopupSearch::footerText() const
{
    const auto total = static_cast<qlonglong>(services_.store.items().size());
    // The strip's first rows are no count: the last whole result's stays until the rest comes.
    if (!showsAll())
        return QStringLiteral("%1 of %2").arg(static_cast<qlonglong>(counted_)).arg(total);
    return QStringLiteral("%1 items").arg(total);
}

QString PopupSearch::emptyStateSymbol() const
{
    if (services_.store.items().empty())
        return QStringLiteral("clipboard");
    if (showingReminders_)
        return QStringLiteral("alarm");
    if (selectedPinboard_)
        return QStringLiteral("pin");
    return CardLabels::categorySymbol(selectedCategory_);
}

QString PopupSearch::emptyStateMessage() const
{
    std::optional<std::string> label;
    if (showingReminders_)
        label = "Reminders";
    else if (selectedCategory_ != ClipCategory::all)
        label = CardLabels::categoryTitle(selectedCategory_).toStdString();
    return QString::fromStdString(
        EmptyStateMessage::text(!services_.store.items().empty(), searchText_.toStdString(), selectedPinboard_, label));
}

QString PopupSearch::emptyStateHint() const
{
    const auto hint =
        EmptyStateMessage::hint(!services_.store.items().empty(), searchText_.toStdString(), selectedPinboard_);
    return hint ? QString::fromStdString(*hint) : QString();
}

}
