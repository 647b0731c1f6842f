/*
 * Checks the rules for dragging clips out to another app. The selection decides what is dragged,
 * the parts are merged into one text and a file list, and delivery() picks how they reach the
 * target. The messages depend on that choice and on the number of clips. The last test finds the
 * app under the pointer from a list of windows ordered front to back.
 */
#include <gtest/gtest.h>

#include "core/paste/DropTargetPolicy.h"
#include "core/paste/MultiDragPolicy.h"

namespace morvel {
namespace {

using Drag = MultiDragPolicy;

TEST(MultiDragPolicyTest, DraggedAndThreshold)
{
    // The selection keeps its own order, 3, 1, 2, whichever of its clips is grabbed. A clip
    // outside the selection is dragged alone.
    const std::vector<int> selection = {3, 1, 2};
    EXPECT_EQ(Drag::dragged(1, selection), selection);
    EXPECT_EQ(Drag::dragged(9, selection), std::vector<int>{9});
    EXPECT_EQ(Drag::dragged(9, std::vector<int>{}), std::vector<int>{9});

    // The straight-line distance counts and must be more than 4: (3, 3) is about 4.24 away, while
    // exactly 4 is still a click.
    EXPECT_TRUE(Drag::exceedsThreshold(3, 3));
    EXPECT_FALSE(Drag::exceedsThreshold(4, 0));
    EXPECT_FALSE(Drag::exceedsThreshold(0, -4));
    EXPECT_TRUE(Drag::exceedsThreshold(0, 4.01));
}

TEST(MultiDragPolicyTest, PayloadTrimsAndJoinsTexts)
{
    using P = Drag::Part;
    // Each text is trimmed, including no-break spaces and line separators, and blank ones are
    // skipped, so no double space appears between "a" and "b". Files go into a list of their own
    // and do not break up the text.
    const auto payload = Drag::payload({P::text("  a "), P::file("file:///F"), P::text("\n"), P::text("b"),
                                        P::text("\u00a0c\u2028"), P::file("file:///G")});
    EXPECT_EQ(payload.text, "a b c");
    EXPECT_EQ(payload.files, (std::vector<std::string>{"file:///F", "file:///G"}));
    EXPECT_EQ(Drag::payload({P::text(" "), P::text("\r\n\t")}), Drag::Payload{});
}

TEST(MultiDragPolicyTest, Delivery)
{
    using D = Drag::Delivery;
    // When the last flag is false, the answer is a plain drop whatever is carried.
    for (bool text : {false, true})
        for (bool files : {false, true})
            EXPECT_EQ(Drag::delivery(3, text, files, false), D::drop);
    EXPECT_EQ(Drag::delivery(3, true, false, true), D::paste);
    EXPECT_EQ(Drag::delivery(3, true, true, true), D::dropFilesThenPasteText);
    EXPECT_EQ(Drag::delivery(3, false, true, true), D::drop);
}

TEST(MultiDragPolicyTest, Texts)
{
    using D = Drag::Delivery;
    const std::string notes = "Notes";
    EXPECT_EQ(Drag::dropHint(1, std::nullopt, D::paste), "Drop on a window to paste");
    EXPECT_EQ(Drag::dropHint(2, notes, D::drop), "Drop into Notes");
    EXPECT_EQ(Drag::dropHint(1, notes, D::paste), "Paste into Notes");
    EXPECT_EQ(Drag::dropHint(3, notes, D::paste), "Paste 3 clips into Notes");
    // Only a count of exactly 1 gets the wording without a number; 0 uses the plural.
    EXPECT_EQ(Drag::dropHint(0, notes, D::paste), "Paste 0 clips into Notes");
    EXPECT_EQ(Drag::dropHint(2, notes, D::dropFilesThenPasteText), "Send 2 clips to Notes");

    EXPECT_EQ(Drag::leftBehindMessage(0), std::nullopt);
    EXPECT_EQ(Drag::leftBehindMessage(1), "1 clip couldn't be dragged \u2014 its file is missing");
    EXPECT_EQ(Drag::leftBehindMessage(4), "4 clips couldn't be dragged \u2014 their files are missing");
    EXPECT_EQ(Drag::noWindowMessage(0), "Nothing here to paste into \u2014 drop onto a window");
    EXPECT_EQ(Drag::noWindowMessage(2),
              "Nothing here to paste into \u2014 drag clips one at a time to save them on the desktop");
    EXPECT_EQ(Drag::fileOnlyTargetMessage(notes, 0), std::nullopt);
    EXPECT_EQ(Drag::fileOnlyTargetMessage(notes, 1), "Notes takes files only \u2014 the text clip wasn't sent");
    EXPECT_EQ(Drag::fileOnlyTargetMessage(notes, 2), "Notes takes files only \u2014 the 2 text clips weren't sent");
    EXPECT_EQ(Drag::refusedMessage(true, 0), "That app didn't take the drop \u2014 try Paste in order instead");
    EXPECT_EQ(Drag::refusedMessage(false, 3), "That app didn't take the drop");
}

TEST(DropTargetPolicyTest, FrontmostOrdinaryForeignWindow)
{
    using W = DropTargetPolicy::Window;
    const std::int32_t own = 100;
    // At (10, 10) the first two windows are in front but are skipped, one for its layer of 25, the
    // other for its owner, so 8 is the answer. Reordering the list would change the result.
    const std::vector<W> windows = {
        {7, 25, {0, 0, 500, 500}},   // floating layer
        {own, 0, {0, 0, 500, 500}},  // our own panel
        {8, 0, {0, 0, 200, 200}},
        {9, 0, {0, 0, 500, 500}},
    };
    EXPECT_EQ(DropTargetPolicy::app({10, 10}, {}, own), std::nullopt);
    EXPECT_EQ(DropTargetPolicy::app({10, 10}, windows, own), 8);
    EXPECT_EQ(DropTargetPolicy::app({0, 0}, windows, own), 8);     // min edges inside
    EXPECT_EQ(DropTargetPolicy::app({200, 10}, windows, own), 9);  // max edge outside 8
    // Here y = 500 is the lower window's max edge, which is already outside.
    EXPECT_EQ(DropTargetPolicy::app({10, 500}, windows, own), std::nullopt);
}

}
}
