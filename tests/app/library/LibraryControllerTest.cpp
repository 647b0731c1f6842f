#include "app/library/LibraryBoard.h"
#include "tests/app/library/LibraryFixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace morvel::testing {
namespace {

class LibraryControllerTest : public LibraryFixture {
protected:
    // Newest first: gamma, beta report, #ff8800, the link, alpha note.
    void seed()
    {
        open();
        store->createPinboard("Empty");
        add("alpha note", "Editor", "Work");
        add("https://example.com/page", "Browser");
        add("#ff8800", "editor");
        add("beta report", "Editor");
        add("gamma", std::nullopt, "Work");
        makeLibrary();
    }
    // Three plain clips, shown c, b, a.
    void seedThree()
    {
        open();
        add("a");
        add("b");
        add("c");
        makeLibrary();
    }
};

TEST_F(LibraryControllerTest, FiltersAndSearchChooseTheShownClipsInOrder)
{
    seed();
    struct Case {
        const char* name;
        LibraryFilter filter;
        QString search;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases{
        {"all",
         LibraryFilter::all(),
         "",
         {"gamma", "beta report", "#ff8800", "https://example.com/page", "alpha note"}},
        {"a pinboard", LibraryFilter::pinboard("Work"), "", {"gamma", "alpha note"}},
        {"an empty pinboard", LibraryFilter::pinboard("Empty"), "", {}},
        {"a source, by exact name", LibraryFilter::source("Editor"), "", {"beta report", "alpha note"}},
        {"a source differing in case", LibraryFilter::source("editor"), "", {"#ff8800"}},
        {"links", LibraryFilter::of(ClipCategory::link), "", {"https://example.com/page"}},
        {"colours", LibraryFilter::of(ClipCategory::color), "", {"#ff8800"}},
        {"texts", LibraryFilter::of(ClipCategory::text), "", {"gamma", "beta report", "alpha note"}},
        {"a search within a filter", LibraryFilter::source("Editor"), "report", {"beta report"}},
        {"a search of spaces only changes nothing", LibraryFilter::pinboard("Work"), "   ", {"gamma", "alpha note"}},
        {"a search without matches", LibraryFilter::all(), "zebra", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library->setFilter(c.filter);
        library->setSearchText(c.search);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(library->clips()->count(), static_cast<int>(c.shown.size()));
    }
}

// A search ranks on the search's thread and only the newest answer shows; a change of the store
// meanwhile ranks at once, so the rows never point into an old list.
TEST_F(LibraryControllerTest, SearchRanksOffTheMainThreadAndOnlyTheNewestAnswerShows)
{
    seed();
    holdSearches = true;
    library->setSearchText("a");
    library->setSearchText("gamma");
    ASSERT_EQ(heldSearches.size(), 2U);
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"gamma", "beta report", "#ff8800", "https://example.com/page", "alpha note"}));
    heldSearches[1]();
    heldSearches[0]();
    EXPECT_EQ(shown(), std::vector<std::string>{"gamma"});

    // A change of the store ranks again off the main thread; meanwhile the rows shown keep their
    // clips, and a clip that left leaves them at once.
    library->setSearchText("report");
    ASSERT_EQ(heldSearches.size(), 3U);
    add("a new report");
    EXPECT_EQ(shown(), std::vector<std::string>{"gamma"});
    ASSERT_EQ(heldSearches.size(), 4U);
    heldSearches[2]();
    EXPECT_EQ(shown(), std::vector<std::string>{"gamma"});
    heldSearches[3]();
    EXPECT_EQ(shown(), (std::vector<std::string>{"a new report", "beta report"}));
    add("report three");
    store->remove(ids.at("beta report"));
    EXPECT_EQ(shown(), std::vector<std::string>{"a new report"});
    heldSearches.back()();
    EXPECT_EQ(shown(), (std::vector<std::string>{"report three", "a new report"}));
}

// A search with more matches than its first rows shows those rows as soon as they are known, the
// selection kept meanwhile, then every match in the order of the whole ranking; a filter keeps its
// own clips in both.
TEST_F(LibraryControllerTest, ALongSearchShowsItsFirstRowsThenEveryMatch)
{
    unlimited = true;
    open();
    const int phrases = static_cast<int>(LibraryController::headRows) + 40;
    std::vector<std::string> phraseTexts;
    std::vector<std::string> wordTexts;
    for (int i = 0; i < phrases; ++i) {
        add("red apple " + std::to_string(i), i % 2 == 0 ? std::optional<std::string>("Editor") : std::nullopt);
        phraseTexts.insert(phraseTexts.begin(), "red apple " + std::to_string(i));
        if (i % 20 == 0) {
            add("apple " + std::to_string(i) + ", red");
            wordTexts.insert(wordTexts.begin(), "apple " + std::to_string(i) + ", red");
        }
    }
    makeLibrary();
    std::vector<std::string> whole = phraseTexts;
    whole.insert(whole.end(), wordTexts.begin(), wordTexts.end());
    library->open(id("red apple 0"));
    ASSERT_EQ(selected(), std::vector<std::string>{"red apple 0"});

    holdSearches = true;
    library->setSearchText("red apple");
    ASSERT_EQ(heldSearches.size(), 1U);
    heldSearches[0]();
    const auto head = std::vector(whole.begin(), whole.begin() + LibraryController::headRows);
    EXPECT_EQ(shown(), head);
    EXPECT_EQ(keyed(), "red apple 0");  // kept, though not among the first rows
    EXPECT_EQ(library->selectionCount(), 1);
    ASSERT_EQ(heldSearches.size(), 2U);
    heldSearches[1]();
    EXPECT_EQ(shown(), whole);
    EXPECT_EQ(selected(), std::vector<std::string>{"red apple 0"});

    // Within a filter: the filtered clips of the same order, first rows and then the rest.
    holdSearches = false;
    library->setFilter(LibraryFilter::source("Editor"));
    library->setSearchText("red apple");
    std::vector<std::string> editors;
    for (int i = phrases - 1; i >= 0; --i)
        if (i % 2 == 0)
            editors.push_back("red apple " + std::to_string(i));
    EXPECT_EQ(shown(), editors);
}

TEST_F(LibraryControllerTest, ChangingTheFilterEmptiesTheSearchButChoosingItAgainDoesNot)
{
    seed();
    library->setFilter(LibraryFilter::pinboard("Work"));
    library->setSearchText("gam");
    library->setFilter(LibraryFilter::pinboard("Work"));
    EXPECT_EQ(library->searchText(), "gam");
    library->setFilter(LibraryFilter::source("Editor"));
    EXPECT_EQ(library->searchText(), "");
    EXPECT_EQ(library->filterTitle(), "Editor");
}

TEST_F(LibraryControllerTest, SidebarCountsTheWholeStore)
{
    seed();
    library->setSearchText("gamma");  // neither the search nor the filter changes the counts
    std::vector<std::string> rows;
    for (const auto& row : library->sidebar()->rows())
        rows.push_back((row.section + "|" + row.title + "|" + QString::number(row.count)).toStdString());
    EXPECT_EQ(rows, (std::vector<std::string>{"|All|5", "Types|Links|1", "Types|Colors|1", "Types|Text|3",
                                              "Pinboards|Empty|0", "Pinboards|Work|2", "Sources|Browser|1",
                                              "Sources|Editor|2", "Sources|editor|1"}));
    library->chooseSidebarRow(5);
    EXPECT_EQ(shown(), (std::vector<std::string>{"gamma", "alpha note"}));
    EXPECT_EQ(library->filterTitle(), "Work");
}

// An empty store still has its "Types" heading, which cannot be chosen. A source's row shows the
// icon of the program its newest clip came from: none when that clip names no program, even where
// older ones do.
TEST_F(LibraryControllerTest, SidebarHasTypesAlwaysAndEachSourcesNewestProgram)
{
    open();
    makeLibrary();
    LibrarySidebarModel& sidebar = *library->sidebar();
    sidebar.appIcon = [](const std::string& appID) { return QString::fromStdString("icon:" + appID); };
    const auto rows = [&] {
        std::vector<std::string> texts;
        for (int i = 0; i < sidebar.rowCount(); ++i) {
            const QModelIndex at = sidebar.index(i);
            texts.push_back((at.data(LibrarySidebarModel::SectionRole).toString() + "|"
                             + at.data(LibrarySidebarModel::TitleRole).toString() + "|"
                             + at.data(LibrarySidebarModel::IconRole).toString()
                             + (at.data(LibrarySidebarModel::HeadingRole).toBool() ? "|heading" : ""))
                                .toStdString());
        }
        return texts;
    };
    EXPECT_EQ(rows(), (std::vector<std::string>{"|All|", "Types|||heading"}));
    library->chooseSidebarRow(1);
    EXPECT_EQ(library->filter(), LibraryFilter::all());
    EXPECT_EQ(sidebar.chosenRow(), 0);

    store->addText("older", std::nullopt, std::nullopt, "Editor", "org.example.OldEditor");
    store->addText("newer", std::nullopt, std::nullopt, "Editor", "org.example.Editor");
    store->addText("named", std::nullopt, std::nullopt, "Browser", "org.example.Browser");
    store->addText("unnamed", std::nullopt, std::nullopt, "Browser", std::nullopt);
    EXPECT_EQ(rows(), (std::vector<std::string>{"|All|", "Types|Text|", "Sources|Browser|",
                                                "Sources|Editor|icon:org.example.Editor"}));
}

TEST_F(LibraryControllerTest, EmptyStateNamesTheSearchAndTheFilter)
{
    seed();
    library->setFilter(LibraryFilter::of(ClipCategory::link));
    library->setSearchText("invoice");
    EXPECT_EQ(library->emptySymbol(), "magnifyingglass");
    EXPECT_EQ(library->emptyMessage(), QString::fromUtf8("No matches for \u201Cinvoice\u201D in Links"));
    library->clearSearch();
    library->setFilter(LibraryFilter::pinboard("Empty"));
    EXPECT_EQ(library->emptySymbol(), "tray");
    EXPECT_EQ(library->emptyMessage(), "No clips here");
}

TEST_F(LibraryControllerTest, KeysMoveTheSelectionAsTheLayoutGoes)
{
    struct Press {
        int key;
        int modifiers = Qt::NoModifier;
    };
    struct Case {
        const char* name;
        bool list;
        std::vector<Press> keys;
        bool lastHandled;
        std::string keyed;
        bool preview;
    };
    const int ctrl = Qt::ControlModifier;
    const std::vector<Case> cases{
        {"list: down selects the first", true, {{Qt::Key_Down}}, true, "c", false},
        {"list: up selects the last", true, {{Qt::Key_Up}}, true, "a", false},
        {"list: left and right are not the list's", true, {{Qt::Key_Right}}, false, "", false},
        {"board: right selects the first", false, {{Qt::Key_Right}}, true, "c", false},
        {"board: up and down are not the board's", false, {{Qt::Key_Down}}, false, "", false},
        {"stepping past the end stays and is handled",
         true,
         {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Down}},
         true,
         "a",
         false},
        {"space with nothing selected is ignored", true, {{Qt::Key_Space}}, false, "", false},
        {"return opens the preview", true, {{Qt::Key_Down}, {Qt::Key_Return}}, true, "c", true},
        {"arrows keep the preview open", true, {{Qt::Key_Down}, {Qt::Key_Space}, {Qt::Key_Down}}, true, "b", true},
        {"escape closes the preview and keeps the clip",
         true,
         {{Qt::Key_Down}, {Qt::Key_Space}, {Qt::Key_Escape}},
         true,
         "c",
         false},
        {"escape without a preview is ignored", true, {{Qt::Key_Down}, {Qt::Key_Escape}}, false, "c", false},
        {"board with preview: down still not the board's",
         false,
         {{Qt::Key_Right}, {Qt::Key_Space}, {Qt::Key_Down}},
         false,
         "c",
         true},
        {"an arrow with Control goes on", true, {{Qt::Key_Down, ctrl}}, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        ids.clear();
        seedThree();
        library->setList(c.list);
        bool handled = false;
        for (const Press& press : c.keys)
            handled = library->handleKey(press.key, press.modifiers);
        EXPECT_EQ(handled, c.lastHandled);
        EXPECT_EQ(keyed(), c.keyed);
        EXPECT_EQ(library->previewShowing(), c.preview);
    }
}

TEST_F(LibraryControllerTest, NoClipsLeavesEveryKeyToOthers)
{
    open();
    makeLibrary();
    for (const int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Space, Qt::Key_Escape, Qt::Key_Delete})
        EXPECT_FALSE(library->handleKey(key, Qt::NoModifier)) << key;
    library->togglePreview();
    EXPECT_FALSE(library->previewShowing());
}

TEST_F(LibraryControllerTest, ShiftArrowsSelectARangeThatIsDeletedAfterTheWarning)
{
    seedThree();
    add("d");  // shown d, c, b, a
    library->handleKey(Qt::Key_Down, Qt::NoModifier);
    library->handleKey(Qt::Key_Down, Qt::ShiftModifier);
    library->handleKey(Qt::Key_Down, Qt::ShiftModifier);
    library->handleKey(Qt::Key_Down, Qt::ShiftModifier);
    library->handleKey(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::vector<std::string>{"d", "c", "b"}));
    EXPECT_EQ(keyed(), "b");

    confirms = false;
    EXPECT_TRUE(library->handleKey(Qt::Key_Delete, Qt::NoModifier));
    EXPECT_EQ(warnings, (std::vector<std::string>{"Delete 3 clips?"}));
    EXPECT_EQ(texts(), (std::vector<std::string>{"d", "c", "b", "a"}));

    confirms = true;
    library->handleKey(Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(texts(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(selected(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(keyed(), "a");
}

// Many clips go in one change of the store: the list, its records and the rows once, not once a clip.
TEST_F(LibraryControllerTest, SelectAllThenDeleteRemovesEveryClipButTheOneLeftOutInOneChange)
{
    unlimited = true;
    open();
    constexpr int clips = 3000;
    for (int i = 0; i < clips; ++i)
        store->addText("clip " + std::to_string(i), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // The oldest is left out: it follows the last deleted and takes the selection.
    const Uuid kept = store->items().back().id;
    store->createPinboard("Work");
    store->setPinboard(std::string("Work"), store->items()[clips / 2].id);
    makeLibrary();
    library->selectAll();
    library->toggleSelected(QString::fromStdString(kept.toString()));
    ASSERT_EQ(library->selectionCount(), clips - 1);

    QSignalSpy changes(store.get(), &ClipboardStore::itemsChanged);
    EXPECT_TRUE(library->handleKey(Qt::Key_Delete, Qt::NoModifier));
    EXPECT_EQ(warnings, (std::vector<std::string>{"Delete " + QLocale().toString(2999).toStdString() + " clips?"}));
    EXPECT_EQ(changes.count(), 1);
    ASSERT_EQ(store->items().size(), 1u);
    EXPECT_EQ(store->items().front().id, kept);
    EXPECT_EQ(library->shownIds(), (std::vector<Uuid>{kept}));
    EXPECT_EQ(library->nav().selected(), kept);
    EXPECT_EQ(library->selectionCount(), 1);

    // Read again from its file, the store holds the one clip.
    library.reset();
    restart();
    ASSERT_EQ(store->items().size(), 1u);
    EXPECT_EQ(store->items().front().id, kept);
}

TEST_F(LibraryControllerTest, ClicksSelectOneARangeOrOneMore)
{
    seedThree();
    add("d");  // shown d, c, b, a
    library->open(id("c"));
    library->extendTo(id("a"));
    EXPECT_EQ(selected(), (std::vector<std::string>{"c", "b", "a"}));
    library->toggleSelected(id("b"));
    EXPECT_EQ(selected(), (std::vector<std::string>{"c", "a"}));
    library->toggleSelected(id("d"));
    EXPECT_EQ(selected(), (std::vector<std::string>{"d", "c", "a"}));
    EXPECT_EQ(keyed(), "d");
    library->open(id("b"));
    EXPECT_EQ(selected(), (std::vector<std::string>{"b"}));
    library->selectAll();
    EXPECT_EQ(selected(), (std::vector<std::string>{"d", "c", "b", "a"}));
}

TEST_F(LibraryControllerTest, DeletingOneClipMovesTheSelectionToItsNeighbour)
{
    struct Case {
        const char* name;
        std::string open;    // clicked first (preview open); empty: nothing
        std::string remove;  // deleted through the card's delete
        std::string keyed;
        bool preview;
        std::vector<std::string> left;
    };
    const std::vector<Case> cases{
        {"the selected last clip passes to the one before", "a", "a", "b", true, {"c", "b"}},
        {"the selected clip passes to the one after", "c", "c", "b", true, {"b", "a"}},
        {"an unselected clip leaves the selection", "c", "b", "c", true, {"c", "a"}},
        {"nothing selected stays so", "", "b", "", false, {"c", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        ids.clear();
        seedThree();
        if (!c.open.empty())
            library->open(id(c.open));
        library->remove(id(c.remove));
        EXPECT_EQ(keyed(), c.keyed);
        EXPECT_EQ(library->previewShowing(), c.preview);
        EXPECT_EQ(texts(), c.left);
        EXPECT_TRUE(warnings.empty());
    }
}

TEST_F(LibraryControllerTest, DeletingTheOnlyClipClosesThePreview)
{
    open();
    add("only");
    makeLibrary();
    library->open(id("only"));
    EXPECT_TRUE(library->handleKey(Qt::Key_Delete, Qt::NoModifier));
    EXPECT_TRUE(warnings.empty());  // one clip goes without asking
    EXPECT_TRUE(store->items().empty());
    EXPECT_EQ(keyed(), "");
    EXPECT_FALSE(library->previewShowing());
}

TEST_F(LibraryControllerTest, DeletingUnderASearchPicksTheNeighbourInTheSearchedList)
{
    open();
    for (const char* text : {"x one", "y one", "x two", "y two", "x three"})
        add(text);
    makeLibrary();
    library->setSearchText("x");
    ASSERT_EQ(shown(), (std::vector<std::string>{"x three", "x two", "x one"}));
    library->open(id("x two"));
    library->remove(id("x two"));
    EXPECT_EQ(keyed(), "x one");
    EXPECT_TRUE(library->previewShowing());
}

TEST_F(LibraryControllerTest, AFilterThatHidesTheSelectionClosesThePreview)
{
    seed();
    library->open(id("alpha note"));
    library->setFilter(LibraryFilter::source("Editor"));
    EXPECT_EQ(keyed(), "alpha note");
    EXPECT_TRUE(library->previewShowing());
    library->setFilter(LibraryFilter::of(ClipCategory::link));
    EXPECT_EQ(keyed(), "");
    EXPECT_FALSE(library->previewShowing());

    // Of several selected, those still shown stay selected, the keyed one among them.
    library->setFilter(LibraryFilter::all());
    library->open(id("alpha note"));
    library->toggleSelected(id("https://example.com/page"));
    library->toggleSelected(id("beta report"));
    library->setFilter(LibraryFilter::source("Editor"));
    EXPECT_EQ(keyed(), "beta report");
    std::vector<std::string> selected;
    for (const Uuid& each : library->selection())
        selected.push_back(textOf(each));
    EXPECT_EQ(selected, (std::vector<std::string>{"beta report", "alpha note"}));
    library->setFilter(LibraryFilter::of(ClipCategory::link));
    EXPECT_EQ(library->selectionCount(), 0);
    EXPECT_EQ(keyed(), "");
}

TEST_F(LibraryControllerTest, AHandOffShowsEveryClipAndPreviewsTheOneAskedFor)
{
    seed();
    library->setFilter(LibraryFilter::pinboard("Work"));
    library->setSearchText("gamma");
    library->handleIncoming(ids.at("beta report"));
    EXPECT_EQ(library->filter(), LibraryFilter::all());
    EXPECT_EQ(library->searchText(), "");
    EXPECT_EQ(shown().size(), 5u);
    EXPECT_EQ(keyed(), "beta report");
    EXPECT_TRUE(library->previewShowing());
}

TEST_F(LibraryControllerTest, ClipsAddedToTheStoreShowAtOnce)
{
    seedThree();
    library->open(id("b"));
    add("new");
    EXPECT_EQ(shown(), (std::vector<std::string>{"new", "c", "b", "a"}));
    EXPECT_EQ(keyed(), "b");
}

// The rows are places in the store's list, read as the view asks for them: after each change every
// row reads its own clip, and a clip that comes or goes is one row inserted or removed where it is
// (the rows around it kept, so the list keeps its place), under a search as without one.
TEST_F(LibraryControllerTest, RowsReadTheirOwnClipsAsTheStoreChangesUnderThem)
{
    seed();
    const LibraryClipsModel& rows = *library->clips();
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy rewrites(&rows, &LibraryClipsModel::rowsRewritten);
    const auto gone = [this](const std::string& text) { return [this, text] { store->remove(ids.at(text)); }; };
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> shown;
        // The one row inserted or removed, if that is all the change is to the view.
        std::optional<int> insertedAt;
        std::optional<int> removedAt;
    };
    const std::vector<Case> cases{
        {"a search", [this] { library->setSearchText("report"); }, {"beta report"}, {}, {}},
        {"a match captured under it", [this] { add("a new report"); }, {"a new report", "beta report"}, 0, {}},
        {"two more matches captured",
         [this] {
             add("c report");
             add("d report");
         },
         {"d report", "c report", "a new report", "beta report"},
         {},
         {}},
        {"both deleted in one change",
         [this] {
             store->remove(std::vector<Uuid>{ids.at("c report"), ids.at("d report")});
         },
         {"a new report", "beta report"},
         {},
         {}},
        {"a match deleted under it", gone("beta report"), {"a new report"}, {}, 1},
        {"the search cleared",
         [this] { library->clearSearch(); },
         {"a new report", "gamma", "#ff8800", "https://example.com/page", "alpha note"},
         {},
         {}},
        {"a clip captured",
         [this] { add("zeta"); },
         {"zeta", "a new report", "gamma", "#ff8800", "https://example.com/page", "alpha note"},
         0,
         {}},
        {"a clip deleted between others",
         gone("#ff8800"),
         {"zeta", "a new report", "gamma", "https://example.com/page", "alpha note"},
         {},
         3},
        {"two deleted in one change",
         [this] {
             store->remove(std::vector<Uuid>{ids.at("zeta"), ids.at("https://example.com/page")});
         },
         {"a new report", "gamma", "alpha note"},
         {},
         {}},
        {"a clip pinned where it is",
         [this] { store->setPinboard(std::string("Home"), ids.at("a new report")); },
         {"a new report", "gamma", "alpha note"},
         {},
         {}},
        {"a filter", [this] { library->setFilter(LibraryFilter::pinboard("Work")); }, {"gamma", "alpha note"}, {}, {}},
        {"a clip of the filter captured",
         [this] { add("delta", std::nullopt, "Work"); },
         {"delta", "gamma", "alpha note"},
         0,
         {}},
        {"a clip moved to a pinboard the filter does not show",
         [this] { store->setPinboard(std::string("Home"), ids.at("gamma")); },
         {"delta", "alpha note"},
         {},
         1},
        {"a clip of the filter copied again",
         [this] { store->addText("alpha note", std::nullopt, std::nullopt, std::nullopt, std::nullopt); },
         {"alpha note", "delta"},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inserted.clear();
        removed.clear();
        resets.clear();
        rewrites.clear();
        c.change();
        EXPECT_EQ(shown(), c.shown);
        const std::vector<Uuid> shownIds = library->shownIds();
        ASSERT_EQ(rows.count(), static_cast<int>(shownIds.size()));
        for (int i = 0; i < rows.count(); ++i)
            EXPECT_EQ(rows.data(rows.index(i), LibraryClipsModel::ClipIdRole).toString().toStdString(),
                      shownIds[static_cast<std::size_t>(i)].toString())
                << i;
        if (c.insertedAt || c.removedAt) {
            EXPECT_EQ(resets.size() + rewrites.size(), 0);
            ASSERT_EQ(inserted.size(), c.insertedAt ? 1 : 0);
            ASSERT_EQ(removed.size(), c.removedAt ? 1 : 0);
            const QList<QVariant> step = c.insertedAt ? inserted.front() : removed.front();
            EXPECT_EQ(step.at(1).toInt(), c.insertedAt ? *c.insertedAt : *c.removedAt);
            EXPECT_EQ(step.at(2).toInt(), step.at(1).toInt());
        }
    }
}

// Closed, the rows and the sidebar go and the store is not followed; opened again, they are built
// from the store as it is then, with the filter and the selection kept (a clip deleted meanwhile
// is let go of).
TEST_F(LibraryControllerTest, ClosedItLetsGoOfItsRowsAndOpenedFollowsTheStoreAgain)
{
    seed();
    library->setFilter(LibraryFilter::pinboard("Work"));
    library->open(id("alpha note"));
    int resets = 0;
    QObject::connect(library->clips(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    library->setOpen(false);
    EXPECT_EQ(library->clips()->count(), 0);
    EXPECT_EQ(library->sidebar()->rowCount(), 0);
    add("delta", std::nullopt, "Work");
    add("epsilon");
    EXPECT_EQ(library->clips()->count(), 0);
    EXPECT_EQ(resets, 1);

    library->setOpen(true);
    EXPECT_EQ(shown(), (std::vector<std::string>{"delta", "gamma", "alpha note"}));
    EXPECT_EQ(library->filter(), LibraryFilter::pinboard("Work"));
    EXPECT_EQ(keyed(), "alpha note");
    EXPECT_TRUE(library->previewShowing());
    EXPECT_EQ(library->sidebar()->rows().front().count, 7);

    library->setOpen(false);
    store->remove(ids.at("alpha note"));
    library->setOpen(true);
    EXPECT_EQ(shown(), (std::vector<std::string>{"delta", "gamma"}));
    EXPECT_EQ(keyed(), "");
    EXPECT_FALSE(library->previewShowing());
}

// Closed, it lets go of the folding of the history its searches made (nothing else keeps it here).
TEST_F(LibraryControllerTest, ClosedItLetsGoOfTheFoldingItsSearchesMade)
{
    seedThree();
    library->setSearchText("b");
    const Instant now = scheduler.clock().now();
    const auto folded = searchIndex.snapshot(store->items(), now, Calendar::utc());
    EXPECT_EQ(searchIndex.snapshot(store->items(), now, Calendar::utc()), folded);
    library->setOpen(false);
    EXPECT_NE(searchIndex.snapshot(store->items(), now, Calendar::utc()), folded);
}

TEST_F(LibraryControllerTest, OptionsLoadFromTheDefaultsAndAreWrittenBack)
{
    struct Case {
        const char* name;
        nlohmann::json zoom;
        double loaded;
    };
    const std::vector<Case> cases{
        {"between steps", 1.42, 1.5}, {"above the largest", 3.0, 2.0}, {"below the smallest", 0.5, 0.85},
        {"a text", "1.5", 1.0},       {"a tie goes down", 1.075, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->set(LibraryOptions::zoomKey, c.zoom);
        LibraryOptions options(*defaults);
        EXPECT_EQ(options.zoom(), c.loaded);
    }
    defaults->set(LibraryOptions::columnsKey, std::vector<std::string>{"copied", "nonsense", "type"});
    defaults->set(LibraryOptions::previewWidthKey, 50);
    defaults->set(LibraryOptions::zoomKey, 2.0);
    LibraryOptions options(*defaults);
    EXPECT_EQ(options.columnNames(), (QStringList{"clip", "type", "copied"}));
    EXPECT_EQ(options.previewWidth(), 50);
    EXPECT_FALSE(options.largePreview());
    EXPECT_FALSE(options.canGoBigger());
    options.bigger();
    EXPECT_EQ(options.zoom(), 2.0);
    options.smaller();
    EXPECT_EQ(defaults->doubleValue(LibraryOptions::zoomKey), 1.75);
    options.actualSize();
    EXPECT_EQ(options.zoomLabel(), "100%");

    defaults->remove(LibraryOptions::columnsKey);
    options.toggle(QStringLiteral("clip"));  // stays, and is written anyway
    EXPECT_EQ(defaults->stringList(LibraryOptions::columnsKey), (std::vector<std::string>{"clip", "type", "copied"}));
    options.toggle(QStringLiteral("note"));
    EXPECT_TRUE(options.isShowing(QStringLiteral("note")));
    EXPECT_EQ(LibraryOptions(*defaults).columnNames(), (QStringList{"clip", "note", "type", "copied"}));
}

TEST_F(LibraryControllerTest, ViewModeIsRememberedAndAnythingButBoardIsTheList)
{
    open();
    defaults->set(LibraryController::viewModeKey, "grid");
    EXPECT_TRUE(makeLibrary().isList());
    library->setList(false);
    EXPECT_EQ(defaults->string(LibraryController::viewModeKey), "board");
    EXPECT_FALSE(makeLibrary().isList());
}

TEST_F(LibraryControllerTest, BoardColumnsFollowWidthZoomAndPreview)
{
    open();
    for (int i = 0; i < 40; ++i)
        add("clip " + std::to_string(i));
    makeLibrary();
    LibraryBoard board(*library);
    // Not shown (no width): nothing is laid out, even when the clips change.
    add("one more");
    EXPECT_EQ(board.contentHeight(), 0);
    EXPECT_EQ(board.cards()->rowCount(), 0);
    struct Case {
        double usable;
        double zoom;
        bool preview;
        int columns;
    };
    for (const Case& c : std::vector<Case>{{683.99, 1.0, false, 2},
                                           {684, 1.0, false, 3},
                                           {1148, 1.0, false, 5},
                                           {1380, 1.0, false, 6},
                                           {1380, 2.0, false, 3},
                                           {1380, 1.0, true, 2},
                                           {100, 1.0, false, 2}}) {
        SCOPED_TRACE(c.usable);
        library->options()->setZoom(c.zoom);
        library->open(id("clip 39"));
        if (!c.preview)
            library->closePreview();
        board.setWidth(c.usable + LibraryBoard::inset);
        EXPECT_EQ(board.columnCount(), c.columns);
    }
    // Cards fill the top row left to right, and only those near the view exist.
    library->closePreview();
    library->options()->setZoom(1.0);
    board.setWidth(684 + LibraryBoard::inset);
    board.setViewportHeight(300);
    EXPECT_EQ(board.cardFrame(id("one more")).topLeft(), QPointF(12, 12));
    EXPECT_EQ(board.cardFrame(id("clip 39")).y(), 12);
    EXPECT_GT(board.cardFrame(id("clip 39")).x(), 12);
    EXPECT_GT(board.cards()->rowCount(), 0);
    EXPECT_LT(board.cards()->rowCount(), 40);
    EXPECT_GT(board.contentHeight(), 900);
}

// A picture's card is as tall as its proportions make it at the column's width (within the
// board's limits: at most 2.2 wide to 1 high, at least 1 to 2).
TEST_F(LibraryControllerTest, BoardPicturesTakeTheirProportions)
{
    open();
    struct Case {
        int width;
        int height;
        double cardHeight;  // in a column 220 wide, with the 26 of the info strip
    } cases[] = {{600, 200, 100 + 26}, {200, 600, 440 + 26}, {400, 300, 165 + 26}, {300, 300, 220 + 26}};
    std::vector<Uuid> pictures;
    for (const Case& c : cases) {
        ASSERT_TRUE(store->addImageData(picture("PNG", c.width, c.height), std::nullopt, std::nullopt));
        pictures.push_back(store->items().front().id);
    }
    makeLibrary();
    LibraryBoard board(*library);
    board.setWidth(684 + LibraryBoard::inset);
    board.setViewportHeight(2000);
    ASSERT_EQ(board.columnCount(), 3);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << cases[i].width << "x" << cases[i].height);
        const QRectF frame = board.cardFrame(QString::fromStdString(pictures[i].toString()));
        EXPECT_EQ(frame.width(), 220);
        EXPECT_EQ(frame.height(), cases[i].cardHeight);
    }
}

// Scrolling the board from end to end reuses the slots, and so the delegates, of the cards that
// left the view: no slot goes or is made anew, and the slots stay as many as the cards near the
// view at most. Each card near the view is in one slot; the others show none.
TEST_F(LibraryControllerTest, BoardScrollingReusesTheSlotsOfCardsThatLeft)
{
    open();
    for (int i = 0; i < 400; ++i)
        add("clip " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 7) * 40, 'x'));
    makeLibrary();
    LibraryBoard board(*library);
    board.setWidth(684 + LibraryBoard::inset);
    board.setViewportHeight(300);
    BoardCardsModel& cards = *board.cards();
    ASSERT_GT(cards.rowCount(), 0);
    int madeOrRemoved = 0;
    const auto count = [&] { ++madeOrRemoved; };
    QObject::connect(&cards, &QAbstractItemModel::rowsRemoved, count);
    QObject::connect(&cards, &QAbstractItemModel::modelReset, count);
    QObject::connect(&cards, &QAbstractItemModel::rowsMoved, count);

    int most = 0;
    for (double y = 0; y <= board.contentHeight(); y += 70) {
        board.setViewportY(y);
        std::set<Uuid> placed;
        int near = 0;
        for (const BoardCardRow& row : cards.rows())
            if (row.item) {
                EXPECT_TRUE(placed.insert(row.id).second) << "a card in two slots";
                const QRectF frame = board.cardFrame(QString::fromStdString(row.id.toString()));
                EXPECT_EQ(row.frame, frame);
                EXPECT_TRUE(frame.bottom() >= y - 300 && frame.top() <= y + 600) << frame.y() << " at " << y;
                ++near;
            }
        most = std::max(most, near);
    }
    EXPECT_EQ(madeOrRemoved, 0);
    EXPECT_LE(cards.rowCount(), most);

    // A card that stays near the view keeps its slot.
    board.setViewportY(600);
    const std::vector<BoardCardRow> before = cards.rows();
    board.setViewportY(640);
    for (std::size_t slot = 0; slot < before.size(); ++slot) {
        if (!before[slot].item)
            continue;
        const QRectF frame = board.cardFrame(QString::fromStdString(before[slot].id.toString()));
        if (frame.bottom() >= 640 - 300 && frame.top() <= 640 + 600) {
            EXPECT_EQ(cards.rows()[slot].id, before[slot].id) << slot;
        }
    }
}

// A jump far down places at once only the cards in view; the others near the view follow a few
// after each frame, nearest first, until each card near the view has a slot. A card takes a slot
// whose delegate last drew a card of its face while one is free, so faces change in as few slots
// as the counts of each face allow.
TEST_F(LibraryControllerTest, BoardPlacesTheCardsInViewFirstAndInSlotsOfTheirFace)
{
    open();
    for (int i = 0; i < 600; ++i)
        add(i % 3 == 0 ? "https://example.org/page/" + std::to_string(i)
                       : "clip " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 7) * 40, 'x'));
    makeLibrary();
    LibraryBoard board(*library);
    board.setWidth(684 + LibraryBoard::inset);
    board.setViewportHeight(300);
    BoardCardsModel& cards = *board.cards();
    while (board.placeWaiting()) {
    }
    std::map<std::size_t, int> facesBefore;
    for (std::size_t slot = 0; slot < cards.rows().size(); ++slot)
        if (const ClipItem* item = cards.rows()[slot].item)
            facesBefore[slot] = BoardCardsModel::faceOf(*item);
    ASSERT_EQ(facesBefore.size(), cards.rows().size());

    const double y = std::floor(board.contentHeight() / 2);
    board.setViewportY(y);
    const auto distance = [&](const QRectF& frame) {
        return std::max({0.0, frame.top() - (y + 300), y - frame.bottom()});
    };
    std::map<Uuid, double> near;  // by card, its distance from the view
    for (const Uuid& each : library->shownIds())
        if (const QRectF frame = board.cardFrame(QString::fromStdString(each.toString())); distance(frame) <= 300)
            near[each] = distance(frame);
    const auto placed = [&] {
        std::set<Uuid> inSlots;
        for (const BoardCardRow& row : cards.rows())
            if (row.item)
                inSlots.insert(row.id);
        return inSlots;
    };
    std::set<Uuid> before = placed();
    for (const auto& [each, away] : near)
        EXPECT_EQ(before.count(each), away == 0 ? 1U : 0U) << away;
    EXPECT_EQ(before.size(), static_cast<std::size_t>(std::count_if(
                                 near.begin(), near.end(), [](const auto& card) { return card.second == 0; })));
    double farthestPlaced = 0;
    bool waiting = true;
    while (waiting) {
        waiting = board.placeWaiting();
        const std::set<Uuid> now = placed();
        EXPECT_LE(now.size(), before.size() + BoardCardsModel::placedPerFrame);
        double nearestNew = std::numeric_limits<double>::max();
        double farthestNew = 0;
        for (const Uuid& each : now)
            if (!before.count(each)) {
                ASSERT_TRUE(near.count(each));
                nearestNew = std::min(nearestNew, near[each]);
                farthestNew = std::max(farthestNew, near[each]);
            }
        EXPECT_GE(nearestNew, farthestPlaced) << "nearest first";
        farthestPlaced = std::max(farthestPlaced, farthestNew);
        before = now;
    }
    EXPECT_EQ(before.size(), near.size());

    std::map<int, int> wanted;  // by face: the cards near the view less the slots that drew one before
    for (const auto& [each, away] : near)
        ++wanted[BoardCardsModel::faceOf(
            library->clips()->itemAt(static_cast<std::size_t>(library->clips()->rowOf(each))))];
    for (const auto& [slot, face] : facesBefore)
        --wanted[face];
    int unavoidable = 0;
    for (const auto& [face, count] : wanted)
        unavoidable += std::max(0, count);
    int changedFace = 0;
    for (const auto& [slot, face] : facesBefore)
        if (const ClipItem* item = cards.rows()[slot].item; item && BoardCardsModel::faceOf(*item) != face)
            ++changedFace;
    EXPECT_LE(changedFace, unavoidable);
}

// Texts past the first screens are measured off the main thread: meanwhile they are laid out by a
// rough count of their first lines, and the cards measured at once already stand where they stay;
// measured, the board is the one a board measuring everything at once lays out.
TEST_F(LibraryControllerTest, BoardMeasuresTheTextsPastTheFirstScreensOffTheMainThread)
{
    unlimited = true;
    open();
    // Blank lines and trailing spaces: the rough count has them, the measured opening not.
    for (std::size_t i = 0; i < LibraryBoard::measuredAtOnce + 60; ++i)
        add("clip " + std::to_string(i) + "\n\n\n" + std::string(i % 5 * 50, 'x') + "   \n  \n");
    makeLibrary();
    std::vector<std::function<void()>> jobs;
    LibraryBoard board(*library, [&](std::function<void()> job) { jobs.push_back(std::move(job)); });
    LibraryBoard atOnce(*library, [](std::function<void()> job) { job(); });
    for (LibraryBoard* each : {&board, &atOnce}) {
        each->setWidth(684 + LibraryBoard::inset);
        each->setViewportHeight(300);
    }
    ASSERT_EQ(jobs.size(), 1U);
    EXPECT_TRUE(board.measuring());
    const std::vector<Uuid> rows = library->shownIds();
    const auto frame = [&](const LibraryBoard& of, std::size_t row) {
        return of.cardFrame(QString::fromStdString(rows[row].toString()));
    };
    for (std::size_t row = 0; row < LibraryBoard::measuredAtOnce; ++row)
        EXPECT_EQ(frame(board, row), frame(atOnce, row)) << row;
    EXPECT_GT(board.contentHeight(), atOnce.contentHeight());

    jobs.front()();
    EXPECT_FALSE(board.measuring());
    for (std::size_t row = 0; row < rows.size(); ++row)
        EXPECT_EQ(frame(board, row), frame(atOnce, row)) << row;
    EXPECT_EQ(board.contentHeight(), atOnce.contentHeight());
    // Measured once: laid out again (a new clip at the top), nothing more is measured off the thread.
    add("newest");
    EXPECT_EQ(jobs.size(), 1U);
    EXPECT_EQ(board.cardFrame(id("newest")), atOnce.cardFrame(id("newest")));
}

TEST(LibraryBoardKindTest, TextLengthAndLinesAreBounded)
{
    ClipItem lines;
    lines.content = ClipContent::makeText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    EXPECT_EQ(LibraryBoard::kindOf(lines), BoardLayout::Kind::text(20, 6));
    ClipItem wide;
    wide.content = ClipContent::makeText(std::string(500, 'x'));
    EXPECT_EQ(LibraryBoard::kindOf(wide), BoardLayout::Kind::text(220, 1));
}

}
}

namespace morvel::testing {
namespace {

// The list's cells of a clip as the store keeps it: the title, the type text and a colour's swatch.
TEST_F(LibraryControllerTest, ListCellsNameTheClipAndPaintAColour)
{
    auto& shown = makeLibrary();
    add("#3366FF");
    add("#zzzzzz");
    add("Some words\n\n");
    store->renameTag("Code", ids.at("Some words\n\n"));
    struct Case {
        int row;
        const char* title;
        const char* type;
        const char* swatch;
    } cases[] = {
        {0, "Some words", "Code", ""},
        {1, "#zzzzzz", "Text", ""},
        {2, "#3366FF", "Color", "#3366ff"},
    };
    const LibraryClipsModel& cells = *shown.clips();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const QModelIndex index = cells.index(c.row);
        EXPECT_TRUE(cells.data(index, LibraryClipsModel::TitleRole).toString().contains(QString::fromUtf8(c.title)));
        EXPECT_EQ(cells.data(index, LibraryClipsModel::TypeRole).toString().toStdString(), c.type);
        EXPECT_EQ(cells.data(index, LibraryClipsModel::SwatchRole).toString().toStdString(), c.swatch);
    }
}

// A sensitive clip's title and tags stay hidden until the user reveals it, and hide again on the
// second press; a reminder says when it fires, or how long ago it came due.
TEST_F(LibraryControllerTest, ListCellsHideASensitiveClipUntilRevealedAndTellItsReminder)
{
    auto& shown = makeLibrary();
    const Instant now = scheduler.clock().now();
    const Uuid secret = add("pass phrase");
    store->renameTag("Login", secret);
    store->setSensitive(true, secret);
    store->setReminder(ClipReminder(now + 86400, std::nullopt, now), add("call back"));
    store->setReminder(ClipReminder(now - 300, std::nullopt, now - 600), add("late"));
    add("plain");

    LibraryClipsModel& cells = *shown.clips();
    auto cell = [&](const char* text, int role) {
        return cells.data(cells.index(cells.rowOfClip(id(text))), role).toString().toStdString();
    };
    EXPECT_EQ(cell("late", LibraryClipsModel::ReminderRole), "Due 5 min ago");
    EXPECT_EQ(cell("call back", LibraryClipsModel::ReminderRole).rfind("Tomorrow ", 0), 0u);
    EXPECT_EQ(cell("plain", LibraryClipsModel::ReminderRole), "");

    std::vector<std::pair<int, std::vector<int>>> changes;
    QObject::connect(&cells, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                         changes.emplace_back(from.row(), std::vector<int>(roles.begin(), roles.end()));
                     });
    std::string bullets;
    for (int i = 0; i < 13; ++i)
        bullets += "\u2022";
    struct Step {
        const char* name;
        bool toggle;
        bool hidden;
    } steps[] = {
        {"at first", false, true},
        {"revealed", true, false},
        {"hidden again", true, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.toggle)
            cells.toggleRevealed(id("pass phrase"));
        EXPECT_EQ(cell("pass phrase", LibraryClipsModel::TitleRole), step.hidden ? bullets : "pass phrase");
        EXPECT_EQ(cell("pass phrase", LibraryClipsModel::TagsRole), step.hidden ? "" : "Login");
        EXPECT_EQ(cell("pass phrase", LibraryClipsModel::RevealedRole), step.hidden ? "false" : "true");
    }
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].first, cells.rowOfClip(id("pass phrase")));
    EXPECT_NE(std::find(changes[0].second.begin(), changes[0].second.end(), LibraryClipsModel::TitleRole),
              changes[0].second.end());
    // Revealed stays with the clip while the store changes under the list.
    cells.toggleRevealed(id("pass phrase"));
    add("newer");
    EXPECT_EQ(cell("pass phrase", LibraryClipsModel::TitleRole), "pass phrase");
    EXPECT_EQ(cell("plain", LibraryClipsModel::TitleRole), "plain");
}

// The size, source and extracted-text cells of each kind of clip over the real store: the store's
// byte counts, a video's length read off the main thread, the source program's icon, and the
// recognised text asked for only while its column shows.
TEST_F(LibraryControllerTest, ListCellsMeasureEachKindNameItsProgramAndReadPictures)
{
    open();
    const QString folder = root.path() + "/copied";
    QDir().mkpath(folder);
    auto file = [&](const char* name, const QByteArray& bytes) {
        QFile out(folder + "/" + name);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return out.fileName();
    };
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=1", "-t", "3",
                            "-pix_fmt", "yuv420p", folder + "/walk.mp4"});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
    ASSERT_TRUE(store->addVideo(folder + "/walk.mp4", std::nullopt, std::nullopt));
    const Uuid video = store->items().front().id;
    ASSERT_TRUE(store->addFile(file("notes.txt", QByteArray(2500, 'n')), std::nullopt, std::nullopt));
    const Uuid document = store->items().front().id;
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>";
    store->addSvg(svg, std::nullopt, std::nullopt);
    const Uuid drawing = store->items().front().id;
    ASSERT_TRUE(store->addImageData(picture("PNG", 120, 80), "Screenshot", "org.example.Shot"));
    const Uuid shot = store->items().front().id;
    ASSERT_TRUE(store->addImageData(picture("PNG", 60, 50, Qt::blue), std::nullopt, std::nullopt));
    const Uuid scan = store->items().front().id;
    // The store reads each new picture's text itself: its (empty) answer comes before the stored one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->items().front().details().imageTags.has_value(); }, 30000));
    ClipboardStoreTestAccess::applyImageMetadata(*store, scan, "# Invoice\nTotal 42");
    add("https://example.org/a", "Browser");
    add("word", "Editor");
    add("three words here");

    LibraryClipsModel& cells = *makeLibrary().clips();
    std::vector<std::string> asked;  // what the store was asked for, by clip
    std::vector<std::function<void(std::optional<std::string>)>> recognitions;
    cells.measures.pixelDimensions = [](const std::string&) { return std::optional<std::string>("120\u00D780"); };
    cells.appIcon = [&](const std::string& appID) {
        asked.push_back("icon " + appID);
        return QStringLiteral("image://morvel/appicon/") + QString::fromStdString(appID);
    };
    cells.enrichment.fetchLinkMetadataIfNeeded = [&](const Uuid& id) { asked.push_back("link " + textOf(id)); };
    cells.enrichment.generateImageMetadataIfNeeded = [&](const Uuid&, const std::string&) {
        asked.push_back("metadata");
    };
    cells.enrichment.recognizedText = [&](const std::string&, std::function<void(std::optional<std::string>)> then) {
        asked.push_back("recognise");
        recognitions.push_back(std::move(then));
    };
    auto cell = [&](const Uuid& clip, int role) {
        return cells.data(cells.index(cells.rowOf(clip)), role).toString().toStdString();
    };

    struct Case {
        const char* name;
        Uuid clip;
        std::string size;
        const char* icon;  // after image://morvel/appicon/
    } cases[] = {
        {"one word", ids.at("word"), "1 word", "Editor"},
        {"words", ids.at("three words here"), "3 words", ""},
        {"picture", shot, "120\u00D780", "org.example.Shot"},
        {"drawing", drawing, std::to_string(svg.size()) + " bytes", ""},
        {"document", document, "2.5 kB", ""},
        {"video before its length is read", video, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cell(c.clip, LibraryClipsModel::SizeRole), c.size);
        EXPECT_EQ(cell(c.clip, LibraryClipsModel::SourceIconRole),
                  *c.icon ? std::string("image://morvel/appicon/") + c.icon : "");
    }
    EXPECT_EQ(cell(ids.at("https://example.org/a"), LibraryClipsModel::SourceIconRole),
              "image://morvel/appicon/Browser");
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(), [](const std::string& a) { return a.starts_with("icon"); }), 3);

    // The video's length comes from its file off the main thread; its size cell is asked again.
    QSignalSpy changes(&cells, &QAbstractItemModel::dataChanged);
    // Whether a change of `role` on rows from..to was told since the spy was last cleared.
    auto told = [&](int role, int from, int to) {
        return std::any_of(changes.begin(), changes.end(), [&](const QList<QVariant>& change) {
            return change.at(0).value<QModelIndex>().row() <= from && change.at(1).value<QModelIndex>().row() >= to
                   && change.at(2).value<QList<int>>().contains(role);
        });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(video, LibraryClipsModel::SizeRole) == "0:03"; }, 10000));
    EXPECT_TRUE(told(LibraryClipsModel::SizeRole, 0, cells.count() - 1));

    // Shown rows: a link asks for its preview and a picture for its metadata; text is recognised
    // only while its column shows, and a picture with stored text shows that text unmarked.
    asked.clear();
    cells.rowShown(id("word"), true);
    cells.rowShown(id("https://example.org/a"), false);
    const QString shotId = QString::fromStdString(shot.toString());
    cells.rowShown(shotId, false);
    EXPECT_EQ(asked, (std::vector<std::string>{"link https://example.org/a", "metadata"}));
    // Asked once until the rows change (the store looks each up among every clip). The row the
    // view gives spares looking the clip up; a row that holds another clip by now, or none, is not
    // taken for it.
    asked.clear();
    const QString link = id("https://example.org/a");
    cells.rowShown(link, false);
    cells.rowShown(shotId, false);
    EXPECT_EQ(asked, std::vector<std::string>{});
    add("changed");
    for (const int row : {cells.rowOf(shot), cells.count() + 5, cells.rowOfClip(link)})
        cells.rowShown(link, false, row);
    EXPECT_EQ(asked, std::vector<std::string>{"link https://example.org/a"});
    EXPECT_EQ(cell(shot, LibraryClipsModel::ExtractedTextRole), "");
    EXPECT_EQ(cell(scan, LibraryClipsModel::ExtractedTextRole), "Invoice\nTotal 42");
    asked.clear();
    cells.rowShown(QString::fromStdString(scan.toString()), true);
    EXPECT_EQ(asked, std::vector<std::string>{"metadata"});
    cells.rowShown(shotId, true);
    ASSERT_EQ(recognitions.size(), 1u);
    changes.clear();
    recognitions[0]("## Receipt\nPaid");
    EXPECT_TRUE(told(LibraryClipsModel::ExtractedTextRole, cells.rowOf(shot), cells.rowOf(shot)));
    EXPECT_EQ(cell(shot, LibraryClipsModel::ExtractedTextRole), "Receipt\nPaid");
    // Kept by clip while the store changes; hidden with a sensitive clip.
    add("newer");
    EXPECT_EQ(cell(shot, LibraryClipsModel::ExtractedTextRole), "Receipt\nPaid");
    store->setSensitive(true, shot);
    EXPECT_EQ(cell(shot, LibraryClipsModel::ExtractedTextRole), "");
}

}
}
