#include "app/store/ClipPlaces.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace morvel {
namespace {

// A history changed as the store changes its list, each change told to its places.
struct Numbered {
    ClipList items;
    ClipPlaces places;
    std::vector<Uuid> gone;
    std::uint64_t next = 1;

    // Ids counted up, not random: a peer's or a test's may look like that.
    ClipItem fresh()
    {
        ClipItem item;
        const std::uint64_t n = next++;
        std::memcpy(item.id.bytes.data() + 8, &n, sizeof n);
        return item;
    }
    std::size_t size() const { return items.size(); }
    void insert(std::size_t place)
    {
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(place), fresh());
        places.inserted(items, place);
    }
    void append(std::size_t count)
    {
        const std::size_t from = items.size();
        for (std::size_t i = 0; i < count; ++i)
            items.push_back(fresh());
        places.appended(items, from);
    }
    void erase(std::size_t place)
    {
        places.removing(items[place]);
        gone.push_back(items[place].id);
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(place));
    }
    void move(std::size_t from, std::size_t to)
    {
        ClipItem clip = std::move(items[from]);
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(to), std::move(clip));
        places.inserted(items, to);
    }
};

// Every clip is found where a walk of the list finds it, and a clip gone is not found, after each
// change of a table the store makes: clips read in batches, new at the front, moved up or down,
// put between two again and again at one place (which runs out of room between them and numbers
// the list afresh), removed anywhere, most of the list trimmed, the list reordered, emptied and
// filled again.
TEST(ClipPlacesTest, EveryClipIsFoundWhereAWalkFindsIt)
{
    std::mt19937 random(7);
    const struct Case {
        const char* change;
        std::function<void(Numbered&)> apply;
    } changes[] = {
        {"read in batches",
         [](Numbered& h) {
             for (int batch = 0; batch < 6; ++batch)
                 h.append(500);
         }},
        {"new at the front",
         [](Numbered& h) {
             for (int i = 0; i < 50; ++i)
                 h.insert(0);
         }},
        {"moved to the front",
         [](Numbered& h) {
             h.move(1500, 0);
             h.move(h.size() - 1, 0);
             h.move(1, 0);
         }},
        {"put between two at one place",
         [](Numbered& h) {
             for (int i = 0; i < 40; ++i)
                 h.insert(1000);
         }},
        {"put at the back",
         [](Numbered& h) {
             for (int i = 0; i < 5; ++i)
                 h.insert(h.size());
         }},
        {"moved down",
         [](Numbered& h) {
             h.move(0, 700);
             h.move(10, h.size() - 1);
         }},
        {"removed at the front, middle and back",
         [](Numbered& h) {
             h.erase(0);
             h.erase(h.size() / 2);
             h.erase(h.size() - 1);
         }},
        {"trimmed",
         [](Numbered& h) {
             while (h.size() > 200)
                 h.erase(h.size() - 1);
         }},
        {"reordered",
         [&random](Numbered& h) {
             std::shuffle(h.items.begin(), h.items.end(), random);
             h.places.renumber(h.items);
         }},
        {"new at the front after",
         [](Numbered& h) {
             for (int i = 0; i < 5; ++i)
                 h.insert(0);
         }},
        {"emptied",
         [](Numbered& h) {
             for (const ClipItem& item : h.items)
                 h.gone.push_back(item.id);
             h.items.clear();
             h.places.clear();
         }},
        {"one clip", [](Numbered& h) { h.insert(0); }},
        {"filled again",
         [](Numbered& h) {
             h.append(300);
             h.insert(150);
         }},
    };
    Numbered history;
    for (const Case& each : changes) {
        SCOPED_TRACE(each.change);
        each.apply(history);
        for (std::size_t place = 0; place < history.size(); ++place)
            ASSERT_EQ(history.places.find(history.items, history.items[place].id), place);
        for (const Uuid& id : history.gone)
            ASSERT_FALSE(history.places.find(history.items, id));
    }
}

// Enough clips that ids share a tag: each is still told apart by the clip its serial leads to.
TEST(ClipPlacesTest, IdsSharingATagAreToldApart)
{
    Numbered history;
    for (int batch = 0; batch < 40; ++batch)
        history.append(5000);
    for (std::size_t place = 0; place < history.size(); ++place)
        ASSERT_EQ(history.places.find(history.items, history.items[place].id), place);
    EXPECT_FALSE(history.places.find(history.items, history.fresh().id));
}

}
}
