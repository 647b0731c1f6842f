/*
 * Checks that ShownClips gives the same clips, in the same order, whether it was made from places
 * in a ClipList or from pointers to the clips.
 */
#include "app/popup/ShownClips.h"

#include <gtest/gtest.h>

namespace morvel::testing {
namespace {

TEST(ShownClipsTest, PlacesReadAsTheClipsOfTheList)
{
    ClipList list(4);
    const std::vector<const ClipItem*> expected = {&list[2], &list[0], &list[3]};
    // Places are indexes into the list, in the order shown: {2, 0, 3} reads as list[2], list[0],
    // list[3].
    const ShownClips places(list, {2, 0, 3});
    const ShownClips clips(expected);
    for (const ShownClips* shown : {&places, &clips}) {
        ASSERT_EQ(shown->size(), 3u);
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ((*shown)[i], expected[i]);
        EXPECT_EQ(shown->all(), expected);
        EXPECT_EQ(shown->all(), expected);  // made once, kept
    }
    EXPECT_TRUE(ShownClips(list, {}).empty());
}

TEST(ShownClipsTest, EveryClipOfAListInItsOrder)
{
    ClipList list(3);
    const ShownClips every = ShownClips::every(list);
    ASSERT_EQ(every.size(), 3u);
    EXPECT_EQ(every[2], &list[2]);
    EXPECT_EQ(every.all(), (std::vector<const ClipItem*>{&list[0], &list[1], &list[2]}));
    EXPECT_TRUE(ShownClips::every(ClipList()).empty());
}

}
}
