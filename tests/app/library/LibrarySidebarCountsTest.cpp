/*
 * Checks that sidebar counts kept up to date from a journal of list edits equal counts made from
 * the whole list. One list, one journal and one followed object live through a row of changes.
 * Each change edits the list and returns the places it touched, which are recorded with the new
 * size before the counts follow. A fresh object then follows the same list and journal, and the
 * two are compared. The changes build on each other, so moving or adding one shifts the places the
 * later ones use.
 */
#include "app/library/LibrarySidebarCounts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace morvel {
namespace {

using Edits = std::optional<std::vector<ListJournal::Edit>>;

ClipItem clip(ClipCategory category, std::optional<std::string> source, std::optional<std::string> app,
              std::optional<std::string> pinboard = std::nullopt)
{
    ClipItem item;
    item.id = Uuid::random();
    item.category = category;
    ClipDetails details;
    details.sourceApp = std::move(source);
    details.sourceAppID = std::move(app);
    details.pinboardName = std::move(pinboard);
    item.setDetails(std::move(details));
    return item;
}

void expectAlike(const LibrarySidebarCounts& followed, const LibrarySidebarCounts& counted)
{
    EXPECT_EQ(followed.total(), counted.total());
    for (const ClipCategory category : ClipCategories::allCases)
        EXPECT_EQ(followed.category(category), counted.category(category)) << ClipCategories::toString(category);
    // Only these two pinboards are compared; a change that uses another name needs it added here,
    // or a wrong count for it goes unseen.
    for (const char* pinboard : {"Work", "Home"})
        EXPECT_EQ(followed.pinboard(pinboard), counted.pinboard(pinboard)) << pinboard;
    EXPECT_EQ(followed.sources(), counted.sources());
}

// Counts that follow the list change by change, by the places its journal tells, come out as the
// list counted afresh: each source with the program of its newest clip.
TEST(LibrarySidebarCountsTest, CountsFollowedByTheJournalAreTheListCountedAfresh)
{
    ClipList items;
    // Place 0 is the newest. Even places come from Browser without a program, odd ones from Editor
    // with a program of their own such as "editor-1", which tells whose program a source shows.
    // Places 0, 3, 6 and 9 are links; 0, 5 and 10 are on Work.
    for (int i = 0; i < 12; ++i)
        items.push_back(clip(i % 3 ? ClipCategory::text : ClipCategory::link, i % 2 ? "Editor" : "Browser",
                             i % 2 ? std::optional<std::string>("editor-" + std::to_string(i)) : std::nullopt,
                             i % 5 ? std::nullopt : std::optional<std::string>("Work")));
    const auto at = [&items](std::size_t place) { return items.begin() + static_cast<std::ptrdiff_t>(place); };
    struct Change {
        const char* name;
        std::function<Edits()> apply;
    } changes[] = {
        {"a copy from a new source",
         [&]() -> Edits {
             items.push_front(clip(ClipCategory::color, "Paint", "paint"));
             return {{ListJournal::inserted(0)}};
         }},
        {"a copy from a source whose newest clip had no program",
         [&]() -> Edits {
             items.push_front(clip(ClipCategory::text, "Browser", "browser"));
             return {{ListJournal::inserted(0)}};
         }},
        {"a source's newest deleted: the next one's program shows",
         [&]() -> Edits {
             items.erase(at(2));
             return {{ListJournal::removed(2)}};
         }},
        {"a source's last clip deleted",
         [&]() -> Edits {
             // Place 0 is the Browser copy put in by the second change. The older Browser clips
             // behind it have no program, so the source loses the one it showed.
             items.erase(at(0));
             return {{ListJournal::removed(0)}};
         }},
        {"pinned",
         [&]() -> Edits {
             items[6].editDetails().pinboardName = "Home";
             return {{ListJournal::changed(6)}};
         }},
        {"copied again",
         [&]() -> Edits {
             // Copied first, since the erase destroys the item. Moving "editor-9" ahead of
             // "editor-1" also changes the program Editor shows.
             ClipItem moved = items[9];
             items.erase(at(9));
             items.push_front(std::move(moved));
             return {{ListJournal::removed(9), ListJournal::inserted(0)}};
         }},
        {"a few deleted",
         [&]() -> Edits {
             items.erase(at(7));
             items.erase(at(3));
             items.erase(at(3));
             // Places are told in turn, each as the list stands after the edits before it: the
             // clip erased at 7 is told last, at 5, once two ahead of it are gone.
             return {{ListJournal::removed(3), ListJournal::removed(3), ListJournal::removed(5)}};
         }},
        {"a copy changed, then deleted, in one change",
         [&]() -> Edits {
             items.push_front(clip(ClipCategory::image, "Camera", "camera"));
             items.erase(at(4));
             // Of the two clips told as inserted only the second stays: it goes in at 1 and moves
             // to 0 when the first is removed. The journal thus tells of a clip the list never
             // holds, and the net change is one clip in front and the one at 4 gone.
             return {{ListJournal::inserted(0), ListJournal::changed(0), ListJournal::inserted(1),
                      ListJournal::removed(0), ListJournal::changed(0), ListJournal::removed(4)}};
         }},
        {"a change told without places",
         [&]() -> Edits {
             items[1].editDetails().pinboardName = "Work";
             items.push_back(clip(ClipCategory::file, "Files", std::nullopt));
             // The journal gets an empty set of edits although the list grew from 9 clips to 10,
             // so the counts cannot be followed from places here.
             return std::nullopt;
         }},
    };
    ListJournal journal;
    journal.record({}, items.size());
    LibrarySidebarCounts followed;
    followed.follow(items, journal);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const Edits edits = change.apply();
        journal.record(edits.value_or(std::vector<ListJournal::Edit>{}), items.size());
        followed.follow(items, journal);
        LibrarySidebarCounts counted;
        counted.follow(items, journal);
        expectAlike(followed, counted);
    }
}

}
}
