/*
 * Keeps the filter, search text, selection and preview of a clip library in step with the
 * clipboard store and turns each change into rows for the clips model. Filter, search and store
 * changes, and opening, meet in refresh(): without a query it shows rows at once, with one it
 * takes an index snapshot and starts a job whose delivery shows them. Rows then pass through
 * show(), and listChanged() prunes the selection to what is still there. Selection changes go
 * through setNav(), which keeps the keyed clip, the list, its lookup set and the anchor in
 * agreement. Saved journal serials tell which store list the ids and rows belong to, so that later
 * changes can be applied as edits instead of rebuilds.
 */
#include "app/library/LibraryController.h"
#include "app/cards/faces/TabularText.h"
#include "app/defaults/AppDefaults.h"
#include "app/popup/DeleteConfirmation.h"
#include "app/store/ClipSearch.h"
#include "app/store/ClipSearchIndex.h"
#include "app/store/ClipboardStore.h"
#include "core/library/LibraryPreviewKeys.h"
#include "core/library/MovedPlaces.h"
#include "core/base/UnicodeText.h"

#include <QFont>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_set>

namespace morvel {

namespace {

// Text that does not parse gives nothing, and the invokable methods taking an id then return
// without a change.
std::optional<Uuid> uuid(const QString& text) { return Uuid::parse(text.toStdString()); }

bool contains(const std::vector<Uuid>& ids, const Uuid& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The copied column's least width at zoom 1: a day or more ago, the time is written out in the
// user's locale, as wide as its longest (two digits for the day, month and hour wherever the
// time zone puts 2030-11-22 22:50 UTC; each digit as wide as the widest) in the rows' font, 11 px.
double copiedWidth(const std::function<Calendar()>& calendar)
{
    constexpr Instant widest = 943311000;
    // The second argument is "now": seven days past the first, so the clip counts as old enough
    // for the written-out form.
    const QString text = QString::fromStdString(
        ClipSearch::relativeDescription(widest, widest + 7 * 86400, calendar ? calendar() : Calendar::utc()));
    QFont font;
    font.setPixelSize(11);
    // Rounded up so that a fractional text width is not cut short, with 2 more as slack.
    return std::ceil(TabularText::layout(text, font).width) + 2;
}

// The ids of a list after these edits of the list of `before`, those new or changed read from
// `items`; nothing when the edits do not fit it.
std::shared_ptr<const std::vector<Uuid>> edited(std::shared_ptr<const std::vector<Uuid>> kept,
                                                const std::vector<ListJournal::Edit>& edits, const ClipList& items)
{
    // A reference into the list that `kept` owns; it stays valid because `kept` is held to the end
    // and lists are replaced, not altered.
    const std::vector<Uuid>& before = *kept;
    // Clips changed where they are (a pin, a note) leave the ids as they were.
    if (before.size() == items.size() && std::all_of(edits.begin(), edits.end(), [&](const ListJournal::Edit& edit) {
            // The bounds check comes first, as the next test indexes both lists with the place. A
            // pin on place 3 of 10 passes when both lists hold the same id there, and the old list
            // is shared without a copy.
            return edit.kind == ListJournal::Edit::Kind::change && edit.place < before.size()
                   && before[edit.place] == items[edit.place].id;
        }))
        return kept;
    const auto runs = ListJournal::runs(before.size(), edits);
    // The runs must cover the new list exactly. If the last run starts at 8 and counts 4, the list
    // must have 12 clips; with no runs it must be empty. This also keeps the reads of `items`
    // below within range.
    if (!runs || (runs->empty() ? 0 : runs->back().start + runs->back().count) != items.size())
        return nullptr;
    auto ids = std::make_shared<std::vector<Uuid>>();
    ids->reserve(items.size());
    for (const ListJournal::Run& run : *runs) {
        // A run without a source is made of clips the old list cannot supply, so their ids come
        // from the store's list.
        if (!run.from) {
            for (std::size_t k = run.start; k < run.start + run.count; ++k)
                ids->push_back(items[k].id);
            continue;
        }
        const auto from = before.begin() + static_cast<std::ptrdiff_t>(*run.from);
        // Only the two ends of a carried run are compared, which costs the same for a run of 2 as
        // for one of 20,000. A mismatch means the edits belong to another list, and the caller
        // then rebuilds from scratch.
        if (*from != items[run.start].id || *(from + run.count - 1) != items[run.start + run.count - 1].id)
            return nullptr;
        ids->insert(ids->end(), from, from + run.count);
    }
    return ids;
}

}

// The hooks of the clips model are set before it gets its list, and the list before the first
// refresh. open_ starts true, so the sidebar and the rows are built here; no serial is saved yet,
// so this first build is a full one.
LibraryController::LibraryController(LibraryServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , options_(services_.defaults)
    , videoLengths_(services_.store.videoDirectory())
    , searchJobs_(services_.runSearch)
    , restJobs_(services_.runSearch)
{
    options_.setLeastWidths({{LibraryColumn::copied, copiedWidth(services_.calendar)}});
    const auto mode = services_.defaults.string(viewModeKey);
    // List is the default: a missing setting, or one other than "board", gives the list.
    isList_ = !mode || *mode != "board";
    clips_.isSelected = [this](const Uuid& id) { return isSelected(id); };
    clips_.now = services_.now;
    clips_.calendar = services_.calendar;
    ClipboardStore& store = services_.store;
    clips_.measures.pixelDimensions = services_.pixelDimensions;
    // These functions refer to the store and to this controller without owning them, so both must
    // outlive the model's use of them.
    clips_.measures.fileSize = [&store](const std::string& name) { return store.fileSize(name); };
    clips_.measures.documentFileSize = [&store](const std::string& name) { return store.documentFileSize(name); };
    clips_.measures.videoDuration = [this](const std::string& name) { return videoLengths_.length(name); };
    clips_.setList(&store.items());
    connect(&videoLengths_, &VideoLengths::learned, &clips_, &LibraryClipsModel::sizesLearned);
    connect(&services_.store, &ClipboardStore::itemsChanged, this, &LibraryController::storeChanged);
    connect(&options_, &LibraryOptions::largePreviewChanged, this, &LibraryController::previewModeChanged);
    connect(&services_.store, &ClipboardStore::pinboardsChanged, this, &LibraryController::rebuildSidebar);
    rebuildSidebar();
    sidebar_.setChosen(filter_);
    refresh(true);
}

// MARK: Filter, search and mode

void LibraryController::setFilter(const LibraryFilter& filter)
{
    if (filter == filter_)
        return;
    filter_ = filter;
    sidebar_.setChosen(filter_);
    // Noted before the text is cleared, as the signal below is due only if there was a search to
    // drop.
    const bool searched = !searchText_.isEmpty();
    searchText_.clear();
    // The rows are renewed before the signals go out, so a listener that reads the clips finds
    // those of the new filter.
    refresh(false);
    emit filterChanged();
    if (searched)
        emit searchTextChanged();
}

void LibraryController::chooseSidebarRow(int row)
{
    // Headings and rows out of range are ignored. The checks run from left to right, so the index
    // is known to be good before it is used.
    if (row >= 0 && row < sidebar_.rowCount() && !sidebar_.rows()[static_cast<std::size_t>(row)].heading)
        setFilter(sidebar_.rows()[static_cast<std::size_t>(row)].filter);
}

void LibraryController::setSearchText(const QString& text)
{
    if (text == searchText_)
        return;
    searchText_ = text;
    refresh(false);
    emit searchTextChanged();
}

void LibraryController::setList(bool list)
{
    // Saved even when the mode is already the current one, so an explicit choice is stored where
    // until now only the default applied.
    services_.defaults.set(viewModeKey, list ? "list" : "board");
    if (list == isList_)
        return;
    isList_ = list;
    emit viewModeChanged();
}

// MARK: The shown clips

void LibraryController::storeChanged()
{
    // The index is told even while the window is closed, before the early return; otherwise it
    // would miss changes made in that time.
    services_.searchIndex.itemsChanged();
    if (!open_)
        return;
    rebuildSidebar();
    refresh(true);
}

void LibraryController::rebuildSidebar()
{
    if (open_)
        sidebar_.rebuild(services_.store.items(), services_.store.journal(), services_.store.pinboards());
}

void LibraryController::setOpen(bool open)
{
    if (open == open_)
        return;
    // Set before the calls below, since rebuildSidebar() and refresh() both do nothing while it is
    // false.
    open_ = open;
    if (open) {
        rebuildSidebar();
        refresh(true);
        emit openChanged();
        return;
    }
    // Sent before the models are cleared, so the views bound to it can go first and do not have to
    // follow the emptying of their rows.
    emit openChanged();
    searchJobs_.cancel();
    restJobs_.cancel();
    sidebar_.clear();
    clips_.clear();
    // With the ids and serials forgotten, the next opening cannot mistake the emptied rows for a
    // list to edit and builds everything anew.
    listIds_.reset();
    rowsAllAt_.reset();
    shownAt_.reset();
    searched_.reset();
    services_.searchIndex.releaseUnlessKept();
}

// Tries the cheapest way first: following the journal's edits, then carrying the filtered rows,
// then a full pass over the store. `storeChanged` says that the same filter and query are shown
// over a changed list; the two short cuts are valid only then, because a new filter or query needs
// other rows.
void LibraryController::refresh(bool storeChanged)
{
    // Whatever search was on its way is older than this.
    searchJobs_.cancel();
    restJobs_.cancel();
    if (!open_)
        return;
    const ClipList& items = services_.store.items();
    const std::string query = searchText_.toStdString();
    // A query of nothing but white space counts as no search, so the rows are shown here without a
    // job.
    if (UnicodeText::trimmed(query, TrimSet::whiteSpace).empty()) {
        std::vector<std::uint32_t> places;
        const ListJournal& journal = services_.store.journal();
        // Every clip shown, the rows follow the journal's edits.
        if (filter_.kind == LibraryFilter::Kind::all && storeChanged && rowsAllAt_) {
            const auto edits = journal.since(*rowsAllAt_);
            const auto shown = clips_.shownIds();
            // `shown` was taken first and shares ownership of the old ids, so it can still be
            // counted after listIds() puts a new list in place.
            auto ids = listIds();
            // The edits can be followed only if the model's rows really were the whole old list
            // and the new ids match the store in number. If one test fails, control falls through
            // to the full rebuild below.
            if (edits && shown && shown->size() == static_cast<std::size_t>(clips_.count())
                && ids->size() == items.size()) {
                clips_.followList(std::move(ids), *edits);
                // This path does not go through show(), so it has to update both serials, prune
                // the selection and send the signal itself.
                rowsAllAt_ = journal.serial();
                shownAt_ = rowsAllAt_;
                listChanged();
                emit shownChanged();
                return;
            }
        }
        // A filter: its rows are carried by the journal's runs, the places new or changed looked at.
        if (filter_.kind != LibraryFilter::Kind::all && storeChanged && shownAt_ && clips_.shownIds()) {
            const std::vector<Uuid>& shown = *clips_.shownIds();
            const auto edits = journal.since(*shownAt_);
            // An unknown history, or edits that do not fit the old list's size, gives no runs, and
            // then the filter is applied to every clip further down.
            const auto runs = edits ? ListJournal::runs(shown.size(), *edits) : std::nullopt;
            auto ids = listIds();
            auto carried = runs
                               ? MovedPlaces::filtered(shown, *ids, clips_.places(), *runs,
                                                       [&](std::uint32_t place) { return filter_.shows(items[place]); })
                               : std::nullopt;
            if (carried) {
                show(std::move(ids), std::move(carried->places), true, false, journal.serial(), &carried->dropped,
                     carried->added);
                return;
            }
        }
        if (filter_.kind == LibraryFilter::Kind::all) {
            places.resize(items.size());
            // With no filter each row is its own place: three clips give 0, 1, 2.
            std::iota(places.begin(), places.end(), std::uint32_t{0});
        } else {
            // Places are positions in the whole list, not among the matches: if the first and
            // third of three clips pass, the places are 0 and 2.
            std::uint32_t place = 0;
            for (const ClipItem& item : items) {
                if (filter_.shows(item))
                    places.push_back(place);
                ++place;
            }
        }
        show(listIds(), std::move(places), storeChanged, false, journal.serial());
        // This must follow show(), which resets rowsAllAt_. Set earlier it would be lost, and each
        // later store change would rebuild all the rows.
        if (filter_.kind == LibraryFilter::Kind::all)
            rowsAllAt_ = journal.serial();
        return;
    }
    const Instant now = services_.now ? services_.now() : 0;
    const Calendar calendar = services_.calendar ? services_.calendar() : Calendar::utc();
    const ListJournal& journal = services_.store.journal();
    auto snapshot = services_.searchIndex.snapshot(items, now, calendar, &journal);
    // Held weakly, so remembering the newest search does not by itself keep its snapshot in memory
    // once jobs and rows have let go of it.
    searched_ = snapshot;
    searchedAt_ = journal.serial();
    // A change of the store under a search: the rows shown go on showing their clips at their new
    // places (those that left, gone) until the search of the new list has ranked. Where the journal
    // tells the change since the rows' list, only the rows are visited.
    if (storeChanged && clips_.shownIds()) {
        // Points at the snapshot's ids but shares ownership of the snapshot itself, so the rows
        // keep it alive without a copy of the ids.
        const std::shared_ptr<const std::vector<Uuid>> ids(snapshot, &snapshot->ids);
        const std::vector<Uuid>& shown = *clips_.shownIds();
        const auto edits = shownAt_ ? journal.since(*shownAt_) : std::nullopt;
        const auto runs = edits ? ListJournal::runs(shown.size(), *edits) : std::nullopt;
        std::vector<std::uint32_t> dropped;
        // Without runs the other overload works from the two id lists alone. Either way `dropped`
        // is filled, so that show() can carry the rows over instead of setting them anew.
        auto places = runs ? MovedPlaces::after<Uuid, UuidHash>(shown, *ids, clips_.places(), *runs, &dropped)
                           : MovedPlaces::after<Uuid, UuidHash>(shown, *ids, clips_.places(), &dropped);
        show(ids, std::move(places), true, false, journal.serial(), &dropped);
    }
    // When only the query or filter changed, nothing has been shown yet at this point: the
    // previous rows stay until the first delivery, so typing does not blank the list.
    startSearch(std::move(snapshot), query);
}

std::shared_ptr<const std::vector<Uuid>> LibraryController::listIds()
{
    const ListJournal& journal = services_.store.journal();
    if (listIds_ && listIdsAt_ != journal.serial()) {
        const auto edits = journal.since(listIdsAt_);
        // edited() may hand back the same list, a new one, or nothing; nothing leads to the full
        // rebuild below, as does a journal that no longer reaches back to the saved serial.
        listIds_ = edits ? edited(listIds_, *edits, services_.store.items()) : nullptr;
    }
    // Moved on in every case, as the ids are brought up to the present list either above or just
    // below.
    listIdsAt_ = journal.serial();
    if (!listIds_) {
        auto ids = std::make_shared<std::vector<Uuid>>();
        ids->reserve(services_.store.items().size());
        for (const ClipItem& item : services_.store.items())
            ids->push_back(item.id);
        listIds_ = std::move(ids);
    }
    return listIds_;
}

// The ranking grades each clip on its own and keeps list order within a rank, so the ranked
// history filtered is the filtered history ranked. The filter is read here (clips are not read
// off the main thread); the grading runs on the search's thread. The first screens of rows come
// first (grading stops once they are known, and only the clips it reads are folded); the rest
// follows on a job of its own.
void LibraryController::startSearch(std::shared_ptr<const ClipSearchIndex::Snapshot> snapshot, const std::string& query)
{
    const ClipList& items = services_.store.items();
    // Stays null when no filter applies, which both jobs read as "keep all". Otherwise it has one
    // flag per place of the list and is shared by the head job and the rest job, so the filter is
    // evaluated once per search.
    std::shared_ptr<std::vector<bool>> kept;
    if (filter_.kind != LibraryFilter::Kind::all) {
        kept = std::make_shared<std::vector<bool>>(items.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            (*kept)[i] = filter_.shows(items[i]);
    }
    ClipSearchIndex& index = services_.searchIndex;
    // Snapshot, query and flags are captured by value: the job can outlast this call, and its
    // parameters would be gone by then.
    searchJobs_.start([this, &index, snapshot, query, kept](const std::function<bool()>& stop) {
        auto head = index.rankHead(*snapshot, query, headRows, kept.get(), stop);
        // No result means the ranking was stopped, so an empty delivery is returned and the rows
        // stay as they are.
        if (!head)
            return LatestJobRunner::Delivery();
        return LatestJobRunner::Delivery([this, snapshot, query, kept, head = std::move(*head)]() mutable {
            // An incomplete head is marked as such, so the selection is not pruned against it. If
            // the rows are refused as outdated, no second job is started for them.
            if (!showFound(snapshot, std::move(head.positions), !head.complete))
                return;
            if (!head.complete)
                startRest(snapshot, query, kept);
        });
    });
}

// Every match, once the first rows are shown: they are its first, so those rows stay.
void LibraryController::startRest(std::shared_ptr<const ClipSearchIndex::Snapshot> snapshot, const std::string& query,
                                  std::shared_ptr<std::vector<bool>> kept)
{
    ClipSearchIndex& index = services_.searchIndex;
    restJobs_.start([this, &index, snapshot, query, kept](const std::function<bool()>& stop) {
        auto positions = index.rank(*snapshot, query, stop);
        if (!positions)
            return LatestJobRunner::Delivery();
        // The full ranking knows nothing of the filter, so it is applied afterwards; order is
        // kept. Positions 4, 1, 3 with place 1 filtered out become 4, 3.
        if (kept)
            std::erase_if(*positions, [&](std::uint32_t i) { return !(*kept)[i]; });
        return LatestJobRunner::Delivery([this, snapshot, positions = std::move(*positions)]() mutable {
            // Sent without the head mark, so this showing also prunes the selection, which the
            // first rows had left alone.
            showFound(snapshot, std::move(positions));
        });
    });
}

bool LibraryController::showFound(const std::shared_ptr<const ClipSearchIndex::Snapshot>& snapshot,
                                  std::vector<std::uint32_t> places, bool head)
{
    // A change of the store since started a newer search; the count only guards it.
    if (snapshot->ids.size() != services_.store.items().size())
        return false;
    show(std::shared_ptr<const std::vector<Uuid>>(snapshot, &snapshot->ids), std::move(places), false, head,
         searched_.lock() == snapshot ? std::optional(searchedAt_) : std::nullopt);
    return true;
}

// A key acts on the newest search's whole answer.
void LibraryController::finishSearch()
{
    // The order matters: finishing the first job can deliver an incomplete head, which starts the
    // rest job, and the second check then finishes that one too.
    if (searchJobs_.pending())
        searchJobs_.finish();
    if (restJobs_.pending())
        restJobs_.finish();
}

void LibraryController::show(std::shared_ptr<const std::vector<Uuid>> ids, std::vector<std::uint32_t> places,
                             bool storeChanged, bool head, std::optional<std::uint64_t> at,
                             const std::vector<std::uint32_t>* dropped, const std::vector<std::uint32_t>& added)
{
    // These rows may be a part of the list or in ranked order, so the claim that they are the
    // whole list is withdrawn; refresh() makes it again where it holds.
    rowsAllAt_.reset();
    shownAt_ = at;
    if (dropped)
        clips_.carryRows(std::move(ids), std::move(places), *dropped, added);
    else
        clips_.setRows(std::move(ids), std::move(places), storeChanged);
    // A selected clip may be among the matches still to come. Pruning against the first rows alone
    // would drop it, though it is about to appear.
    if (!head)
        listChanged();
    emit shownChanged();
}

std::vector<Uuid> LibraryController::shownIds() const { return clips_.ids(); }

// A selection no longer shown is let go of.
void LibraryController::listChanged()
{
    // Nothing selected, nothing to let go of: the keyed clip and the anchor are among the selected.
    if (selected_.empty())
        return;
    const auto rows = static_cast<std::size_t>(clips_.count());
    std::size_t stillShown = 0;
    // Stops once every selected clip has been met: with two selected in rows 0 and 5, six rows are
    // read, however long the list is.
    for (std::size_t row = 0; row < rows && stillShown < selected_.size(); ++row)
        stillShown += selectedSet_.contains(clips_.idAt(row)) ? 1 : 0;
    if (stillShown == selected_.size())
        return;
    // Reached only when a selected clip is gone. The set holds the selected clips that are still
    // shown, which is all the navigation state and the filter below need.
    std::unordered_set<Uuid, UuidHash> shown;
    for (std::size_t row = 0; row < rows; ++row)
        if (selectedSet_.contains(clips_.idAt(row)))
            shown.insert(clips_.idAt(row));
    LibraryPreviewState<Uuid> nav = nav_;
    nav.listChanged(std::vector<Uuid>(shown.begin(), shown.end()));
    std::vector<Uuid> selected = selected_;
    std::erase_if(selected, [&](const Uuid& id) { return !shown.contains(id); });
    // The old anchor is passed on as it is; setNav() replaces it if it is no longer among the
    // selected.
    setNav(nav, std::move(selected), anchor_);
}

const ClipItem* LibraryController::clip(const Uuid& id) const { return services_.store.clip(id); }

// MARK: Selection

void LibraryController::setNav(LibraryPreviewState<Uuid> nav, std::vector<Uuid> selected, std::optional<Uuid> anchor)
{
    // Keeps the rule that the keyed clip is one of the selected, even if the caller left it out.
    if (nav.selected() && !contains(selected, *nav.selected()))
        selected.push_back(*nav.selected());
    if (anchor && !contains(selected, *anchor))
        anchor = nav.selected();
    // Compared before the members are overwritten. A new anchor alone does not count as a change,
    // since nothing drawn depends on it, but it is still stored below.
    const bool changed = !(nav == nav_) || selected != selected_;
    nav_ = std::move(nav);
    if (selected != selected_) {
        selected_ = std::move(selected);
        // The set mirrors the list and is rebuilt whenever the list changes; isSelected() and the
        // row scans rely on the two being equal.
        selectedSet_ = std::unordered_set<Uuid, UuidHash>(selected_.begin(), selected_.end());
    }
    anchor_ = anchor;
    if (!changed)
        return;
    clips_.selectionChanged();
    emit selectionChanged();
    // Sent as well because isLarge() depends on whether a clip is being previewed, not just on the
    // option.
    emit previewModeChanged();
}

bool LibraryController::isSelected(const Uuid& id) const { return selectedSet_.contains(id); }

std::vector<Uuid> LibraryController::selection() const
{
    // Walking the rows gives display order and leaves out selected clips that are not shown. With
    // rows A, B, C and the selection C, A, X the result is A, C, while selectionCount() still says
    // 3.
    std::vector<Uuid> ordered;
    for (std::size_t row = 0; row < static_cast<std::size_t>(clips_.count()); ++row)
        if (selectedSet_.contains(clips_.idAt(row)))
            ordered.push_back(clips_.idAt(row));
    return ordered;
}

QString LibraryController::selectedIdText() const
{
    return nav_.selected() ? QString::fromStdString(nav_.selected()->toString()) : QString();
}

const ClipItem* LibraryController::selectedClip() const { return nav_.selected() ? clip(*nav_.selected()) : nullptr; }

QVariant LibraryController::selectedItem() const
{
    const ClipItem* item = selectedClip();
    return item ? QVariant::fromValue(ClipValue(*item)) : QVariant();
}

// The navigation state can say "open" while its clip has left the store, so the clip is looked up
// as well.
bool LibraryController::previewShowing() const { return nav_.isShowingPreview() && selectedClip() != nullptr; }

std::vector<Uuid> LibraryController::range(const Uuid& from, const Uuid& to) const
{
    const std::vector<Uuid> ids = shownIds();
    const auto a = std::find(ids.begin(), ids.end(), from);
    const auto b = std::find(ids.begin(), ids.end(), to);
    // If either end is not shown there is no span to take, so the target stands alone.
    if (a == ids.end() || b == ids.end())
        return {to};
    // Both ends are included, whichever comes first: over A, B, C, D, from D to B gives B, C, D.
    return a < b ? std::vector<Uuid>(a, b + 1) : std::vector<Uuid>(b, a + 1);
}

void LibraryController::open(const QString& id)
{
    const auto found = uuid(id);
    if (!found)
        return;
    LibraryPreviewState<Uuid> nav = nav_;
    nav.select(*found);
    setNav(nav, {*found}, *found);
}

void LibraryController::extendTo(const QString& id)
{
    const auto found = uuid(id);
    if (!found)
        return;
    // The anchor is kept through repeated extensions. With anchor B, extending to D selects B to
    // D; extending next to A selects A to B, not A to D. Without an anchor the clip starts its own
    // range.
    const Uuid anchor = anchor_.value_or(*found);
    setNav(LibraryPreviewState<Uuid>(*found, nav_.previewOpen()), range(anchor, *found), anchor);
}

void LibraryController::toggleSelected(const QString& id)
{
    const auto found = uuid(id);
    if (!found)
        return;
    std::vector<Uuid> selected = selected_;
    // Works on the order of selection, so the last entry is the most recent one: taking B out of
    // A, C, B makes C both keyed clip and anchor.
    if (contains(selected, *found)) {
        std::erase(selected, *found);
        // The keyed clip passes to the one selected last, if any.
        const std::optional<Uuid> keyed = selected.empty() ? std::nullopt : std::optional<Uuid>(selected.back());
        setNav(LibraryPreviewState<Uuid>(keyed, nav_.previewOpen()), std::move(selected), keyed);
        return;
    }
    selected.push_back(*found);
    setNav(LibraryPreviewState<Uuid>(*found, nav_.previewOpen()), std::move(selected), *found);
}

void LibraryController::selectAll()
{
    const std::vector<Uuid> ids = shownIds();
    if (ids.empty())
        return;
    // The keyed clip keeps its role if it is shown, so an open preview does not jump; otherwise
    // the first row takes it. The anchor goes to the first row either way.
    const Uuid keyed = nav_.selected() && contains(ids, *nav_.selected()) ? *nav_.selected() : ids.front();
    setNav(LibraryPreviewState<Uuid>(keyed, nav_.previewOpen()), ids, ids.front());
}

int LibraryController::keyboardModifiers() const { return static_cast<int>(QGuiApplication::queryKeyboardModifiers()); }

bool LibraryController::step(int offset, bool extending)
{
    const std::vector<Uuid> ids = shownIds();
    if (ids.empty())
        return false;
    LibraryPreviewState<Uuid> nav = nav_;
    nav.move(offset, ids);
    // Rows exist, so the key still counts as handled, though no clip came to be selected.
    if (!nav.selected())
        return true;
    if (extending) {
        // The anchor must be among the shown rows to span a range. Failing that, the clip keyed
        // before the move serves, so that the first Shift step covers both the old and the new
        // clip.
        const Uuid anchor = anchor_ && contains(ids, *anchor_) ? *anchor_ : nav_.selected().value_or(*nav.selected());
        auto selected = range(anchor, *nav.selected());
        setNav(nav, std::move(selected), anchor);
    } else {
        setNav(nav, {*nav.selected()}, *nav.selected());
    }
    return true;
}

bool LibraryController::openSelectedPreview()
{
    // False lets the caller pass the key on when there is nothing to open or the preview is open
    // already.
    if (!nav_.selected() || nav_.isShowingPreview())
        return false;
    LibraryPreviewState<Uuid> nav = nav_;
    nav.openPreview();
    setNav(nav, selected_, anchor_);
    return true;
}

void LibraryController::togglePreview()
{
    if (!nav_.selected()) {
        // Nothing selected: the first clip shown opens.
        const std::vector<Uuid> ids = shownIds();
        if (!ids.empty())
            open(QString::fromStdString(ids.front().toString()));
        return;
    }
    LibraryPreviewState<Uuid> nav = nav_;
    nav.togglePreview();
    setNav(nav, selected_, anchor_);
}

void LibraryController::closePreview()
{
    LibraryPreviewState<Uuid> nav = nav_;
    nav.closePreview();
    setNav(nav, selected_, anchor_);
}

bool LibraryController::isLarge() const { return options_.largePreview() && previewShowing(); }

void LibraryController::toggleLargePreview() { options_.setLargePreview(!options_.largePreview()); }

bool LibraryController::handleKey(int key, int modifiers)
{
    // Done before anything is read, so that stepping, selecting all and deleting see every match
    // and not just the first rows.
    finishSearch();
    const bool shift = (modifiers & Qt::ShiftModifier) != 0;
    const bool command = (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    const bool large = isLarge();
    switch (key) {
    case Qt::Key_Escape:
        if (!previewShowing())
            return false;
        closePreview();
        return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return !command && !shift && openSelectedPreview();
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (command)
            return false;
        const auto arrow = key == Qt::Key_Left    ? LibraryPreviewKeys::Arrow::left
                           : key == Qt::Key_Right ? LibraryPreviewKeys::Arrow::right
                           : key == Qt::Key_Up    ? LibraryPreviewKeys::Arrow::up
                                                  : LibraryPreviewKeys::Arrow::down;
        // With the preview showing, the arrows step as the preview's layout goes.
        if (previewShowing() && !shift)
            if (const auto offset = LibraryPreviewKeys::step(arrow, large, isList_))
                return step(*offset);
        const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
        // Outside the large preview one axis applies: up and down in the list, left and right on
        // the board. The other pair is reported as not handled.
        if (!large && (vertical ? !isList_ : isList_))
            return false;
        return step(key == Qt::Key_Up || key == Qt::Key_Left ? -1 : 1, shift);
    }
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // Shift is not ruled out here, so Shift+Delete deletes too.
        if (command || selected_.empty())
            return false;
        deleteSelection();
        return true;
    case Qt::Key_A:
        if ((modifiers & Qt::ControlModifier) == 0)
            return false;
        selectAll();
        return true;
    default:
        return false;
    }
}

bool LibraryController::handlePreviewKey(int key)
{
    if (!previewShowing())
        return false;
    // After the check, so that a pending search is not hurried when no preview is there to take
    // the key.
    finishSearch();
    std::optional<LibraryPreviewKeys::Arrow> arrow;
    switch (key) {
    case Qt::Key_Escape:
        closePreview();
        return true;
    case Qt::Key_Left:
        arrow = LibraryPreviewKeys::Arrow::left;
        break;
    case Qt::Key_Right:
        arrow = LibraryPreviewKeys::Arrow::right;
        break;
    case Qt::Key_Up:
        arrow = LibraryPreviewKeys::Arrow::up;
        break;
    case Qt::Key_Down:
        arrow = LibraryPreviewKeys::Arrow::down;
        break;
    default:
        return false;
    }
    const auto offset = LibraryPreviewKeys::step(*arrow, isLarge(), isList_);
    return offset && step(*offset);
}

// MARK: Deletion

void LibraryController::remove(const QString& id)
{
    if (const auto found = uuid(id))
        remove(*found);
}

// The selection moves before the store answers: the store's change, delivered at once, would
// otherwise find the deleted clip gone and drop the selection instead of moving it.
void LibraryController::remove(const Uuid& id)
{
    LibraryPreviewState<Uuid> nav = nav_;
    // Gets the rows with the deleted clip still among them, as its neighbours can be found only
    // from its place there.
    nav.deleted(id, shownIds());
    std::vector<Uuid> selected = selected_;
    std::erase(selected, id);
    // If the keyed clip changed, the new one is selected alone. If another clip was deleted, the
    // keyed clip and the rest of the selection stay: deleting C from A, B, C with A keyed leaves
    // A, B.
    if (nav.selected() && !(nav_.selected() && *nav_.selected() == *nav.selected()))
        selected = {*nav.selected()};
    setNav(nav, std::move(selected), nav.selected());
    services_.store.remove(id);
}

void LibraryController::deleteSelection()
{
    const std::vector<Uuid> ids = selection();
    if (ids.empty())
        return;
    // A single clip goes the way of a card's own delete, without a question.
    if (ids.size() == 1) {
        remove(ids.front());
        return;
    }
    // The selection shown is all of it, or only a part (a search's first rows meanwhile).
    std::unordered_set<Uuid, UuidHash> part;
    if (ids.size() != selected_.size())
        part.insert(ids.begin(), ids.end());
    // May refer to selectedSet_ itself, which setNav() rewrites below, so it must not be read
    // after that call.
    const auto& chosen = ids.size() == selected_.size() ? selectedSet_ : part;
    const auto texts = DeleteConfirmation::of(services_.store.items(), chosen);
    // Without a function to ask with, nothing is deleted, the same as when the answer is no.
    if (!services_.confirmDelete || !services_.confirmDelete(texts.message, texts.informative))
        return;
    // The clip after the last deleted one takes the selection, else the one before the first.
    const std::vector<Uuid> order = shownIds();
    std::optional<Uuid> next;
    const auto last = std::find(order.begin(), order.end(), ids.back());
    // In A, B, C, D, E with B and D chosen, the search starts at D and finds E. With D and E
    // chosen it finds nothing, and the loop below goes back from D to C.
    for (auto it = last; it != order.end() && !next; ++it)
        if (!chosen.contains(*it))
            next = *it;
    // Steps back before it reads, so the first chosen row itself is skipped and the first row of
    // the list is still tried.
    for (auto it = std::find(order.begin(), order.end(), ids.front()); it != order.begin() && !next;)
        if (!chosen.contains(*--it))
            next = *it;
    setNav(LibraryPreviewState<Uuid>(next, nav_.previewOpen()), next ? std::vector<Uuid>{*next} : std::vector<Uuid>{},
           next);
    // After setNav(), for the same reason as in remove(): the store's change should find the
    // selection already on a clip that stays.
    services_.store.remove(ids);
}

// MARK: Hand-off and empty state

void LibraryController::handleIncoming(const std::optional<Uuid>& id)
{
    if (!id)
        return;
    // Both are read before the state is reset, so each signal is sent only if its value really
    // changed.
    const bool filtered = !(filter_ == LibraryFilter::all());
    const bool searched = !searchText_.isEmpty();
    filter_ = LibraryFilter::all();
    searchText_.clear();
    sidebar_.setChosen(filter_);
    setNav(LibraryPreviewState<Uuid>(*id, true), {*id}, *id);
    // Runs after the selection is set, so listChanged() checks the asked-for clip against the full
    // list and lets go of it if it is not there. With the window closed this does nothing, and the
    // selection waits for setOpen().
    refresh(false);
    if (filtered)
        emit filterChanged();
    if (searched)
        emit searchTextChanged();
}

QString LibraryController::emptySymbol() const
{
    return searchText_.isEmpty() ? QStringLiteral("tray") : QStringLiteral("magnifyingglass");
}

QString LibraryController::emptyMessage() const
{
    if (searchText_.isEmpty())
        return QStringLiteral("No clips here");
    // Quotes the text as typed, without trimming, and names the filter, because a search looks
    // only within it.
    return QStringLiteral("No matches for \u201C") + searchText_ + QStringLiteral("\u201D in ") + filterTitle();
}

}
