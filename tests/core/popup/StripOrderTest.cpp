/*
 * Pins how the popup's strip of pills gets its order. Each pill is a string key, with a prefix
 * that tells categories from pinboards, and the saved order is a plain list of such keys. The
 * arranged call reconciles that list with the pills that exist now, reordered moves one key after
 * a drag, and renamingPinboard keeps a saved place when a pinboard changes its name.
 */
#include <gtest/gtest.h>

#include "core/popup/StripOrder.h"

namespace morvel {
namespace {

using Keys = std::vector<std::string>;

// Saved keys that still exist keep their order and the rest are dropped. Missing pills are then
// placed by kind: reminders go first, categories go after the last placed category, else after
// reminders, else to the front, and pinboards go to the end.
TEST(StripOrderTest, Arranged)
{
    const Keys cats = {"category:link", "category:image"};
    const Keys boards = {"pinboard:Work"};
    struct Case {
        const char* name;
        Keys saved, categories, pinboards;
        bool reminders;
        Keys expected;
    } cases[] = {
        {"nothing saved", {}, cats, boards, true, {"reminders", "category:link", "category:image", "pinboard:Work"}},
        {"reminders to the front, new category after the last category",
         {"pinboard:Work", "category:image"},
         cats,
         boards,
         true,
         {"reminders", "pinboard:Work", "category:image", "category:link"}},
        {"no category and no reminders: new category at the front",
         {"pinboard:Work"},
         {"category:link"},
         boards,
         false,
         {"category:link", "pinboard:Work"}},
        {"new category after reminders",
         {"reminders", "pinboard:Work"},
         {"category:text"},
         boards,
         true,
         {"reminders", "category:text", "pinboard:Work"}},
        {"repeats and reminders while off dropped",
         {"category:text", "category:text", "reminders"},
         {"category:text"},
         {},
         false,
         {"category:text"}},
        {"new categories keep their order after the placed ones",
         {"category:text", "pinboard:A"},
         {"category:link", "category:text", "category:image"},
         {"pinboard:A", "pinboard:B"},
         false,
         {"category:text", "category:link", "category:image", "pinboard:A", "pinboard:B"}},
        {"gone pills and renamed pinboards dropped",
         {"pinboard:Old", "category:video", "category:text"},
         {"category:text"},
         {"pinboard:New"},
         false,
         {"category:text", "pinboard:New"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StripOrder::arranged(c.saved, c.categories, c.pinboards, c.reminders), c.expected);
    }
}

TEST(StripOrderTest, Reordered)
{
    const Keys order = {"a", "b", "c"};
    // Horizontal centres of the other pills. The new index is the number of centres left of the
    // drop point: at 20 only b (10) counts, so a lands at index 1.
    const std::map<std::string, double> centres = {{"b", 10}, {"c", 30}};
    EXPECT_EQ(StripOrder::reordered(order, "a", 20, centres), (Keys{"b", "a", "c"}));
    EXPECT_EQ(StripOrder::reordered(order, "a", 5, centres), (Keys{"a", "b", "c"}));
    EXPECT_EQ(StripOrder::reordered(order, "a", 40, centres), (Keys{"b", "c", "a"}));
    // A centre equal to the drop point does not count, so a stays before b.
    EXPECT_EQ(StripOrder::reordered(order, "a", 10, centres), (Keys{"a", "b", "c"}));
    // A key that is not in the order is not inserted.
    EXPECT_EQ(StripOrder::reordered({"a", "b"}, "x", 40, centres), (Keys{"a", "b"}));
    // A count, not a position: the key without a centre is passed over but not counted.
    EXPECT_EQ(StripOrder::reordered({"x", "a", "c", "b"}, "a", 40, centres), (Keys{"x", "c", "a", "b"}));
    // All copies of the moved key are taken out before one is put back.
    EXPECT_EQ(StripOrder::reordered({"a", "b", "a"}, "a", 20, centres), (Keys{"b", "a"}));
}

TEST(StripOrderTest, KeysAndRenaming)
{
    EXPECT_EQ(StripOrder::pinboardKey("a: b"), "pinboard:a: b");
    EXPECT_EQ(StripOrder::categoryKey("link"), "category:link");
    // An empty name is still a pinboard, unlike a key with another prefix, which gives none.
    EXPECT_EQ(StripOrder::pinboardName("pinboard:"), "");
    // Only the first prefix is removed, so names may contain colons.
    EXPECT_EQ(StripOrder::pinboardName("pinboard:x:y"), "x:y");
    EXPECT_EQ(StripOrder::pinboardName("category:link"), std::nullopt);
    EXPECT_FALSE(StripOrder::isPinboard("Pinboard:x"));
    EXPECT_EQ(StripOrder::renamingPinboard({"pinboard:A", "category:link", "pinboard:B"}, "A", "C"),
              (Keys{"pinboard:C", "category:link", "pinboard:B"}));
    // Renaming replaces keys in place and does not merge, so a name already in use leaves a
    // repeated key in the list.
    EXPECT_EQ(StripOrder::renamingPinboard({"pinboard:A", "pinboard:B"}, "A", "B"), (Keys{"pinboard:B", "pinboard:B"}));
}

}
}
