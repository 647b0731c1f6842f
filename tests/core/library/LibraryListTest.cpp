/*
 * Covers the value rules behind the library list: which columns are shown and stored, the least
 * width of a row, the zoom steps, the size of the preview pane, and the zoom of a picture inside
 * it. They are separate helpers that take plain values and return new ones, so the tests need no
 * setup. Much of what is checked is how input out of range, missing or unordered is brought back
 * to a usable value.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/library/LibraryColumnWidths.h"
#include "core/library/LibraryColumns.h"
#include "core/library/LibraryPreviewLayout.h"
#include "core/library/LibraryPreviewWidth.h"
#include "core/library/LibraryZoom.h"
#include "core/library/PictureZoom.h"

namespace morvel {
namespace {

using C = LibraryColumn;
using Columns = std::vector<LibraryColumn>;

TEST(LibraryColumnsTest, StoredNamesRoundTrip)
{
    // Going through the full list of columns means that a new one without a matching stored name
    // fails here.
    for (LibraryColumn c : allLibraryColumns())
        EXPECT_EQ(libraryColumnFromString(toString(c)), c);
    EXPECT_EQ(libraryColumnFromString("Note"), std::nullopt);
    EXPECT_EQ(toString(C::extractedText), "extractedText");
    EXPECT_EQ(title(C::source), "From");
}

TEST(LibraryColumnsTest, Visible)
{
    using Saved = std::optional<std::vector<std::string>>;
    struct Case {
        const char* name;
        Saved saved;
        Columns expected;
    } cases[] = {
        {"nothing stored", std::nullopt, {C::preview, C::clip, C::type, C::source, C::copied}},
        {"empty list keeps the required column", std::vector<std::string>{}, {C::clip}},
        {"canonical order, unknown and repeated names dropped",
         std::vector<std::string>{"copied", "note", "bogus", "note", "Note"},
         {C::clip, C::note, C::copied}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LibraryColumns::visible(c.saved), c.expected);
    }
}

TEST(LibraryColumnsTest, TogglingAndSaving)
{
    // The clip column is required, so toggling it returns the input untouched, with its order and
    // repeats. Toggling another column also sorts the result into canonical order.
    EXPECT_EQ(LibraryColumns::toggling(C::clip, {C::copied, C::clip, C::copied}),
              (Columns{C::copied, C::clip, C::copied}));
    EXPECT_EQ(LibraryColumns::toggling(C::note, {C::copied, C::clip}), (Columns{C::clip, C::note, C::copied}));
    EXPECT_EQ(LibraryColumns::toggling(C::copied, {C::clip, C::copied}), (Columns{C::clip}));
    // Saving keeps the order it is given; sorting is left to the reading side, as the visible
    // columns show.
    EXPECT_EQ(LibraryColumns::saving({C::copied, C::clip}), (std::vector<std::string>{"copied", "clip"}));
}

TEST(LibraryColumnWidthsTest, RequiredRowWidth)
{
    const Columns defaults = LibraryColumns::defaults();
    Columns withText = defaults;
    // Extracted text adds 130 and a gap of 12 to the 522 of the defaults. The remaining 32 up to
    // 696 come from the preview column, which grows with the taller picture.
    withText.insert(withText.begin() + 2, C::extractedText);
    struct Case {
        const char* name;
        Columns columns;
        double scale;
        double expected;
    } cases[] = {
        {"defaults", defaults, 1, 522},
        {"defaults at 2x, minimums and spacing unscaled", defaults, 2, 854},
        {"extracted text makes the picture taller", withText, 1, 696},
        {"repeated column counts twice", {C::clip, C::clip}, 1, 110 + 110 + 12 + 32},
        {"empty", {}, 1, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(LibraryColumnWidths::requiredRowWidth(c.columns, c.scale), c.expected);
    }
    // Half a unit of shortfall is tolerated: the defaults need 522, so 521.5 still counts as
    // fitting.
    EXPECT_FALSE(LibraryColumnWidths::scrollsSideways(defaults, 1, 521.5));
    EXPECT_TRUE(LibraryColumnWidths::scrollsSideways(defaults, 1, 521.4));
}

TEST(LibraryZoomTest, StepsAndLabels)
{
    // Input is first snapped to the nearest step, and bigger and smaller then move one step from
    // there. So 0.9 snaps to 0.85 and its next step up is 1.0. NaN ends on the lowest step.
    struct Case {
        double zoom;
        double clamped;
        double bigger;
        double smaller;
        const char* label;
    } cases[] = {
        {1.625, 1.5, 1.75, 1.3, "150%"},  // midpoints go down
        {1.875, 1.75, 2.0, 1.5, "175%"},
        {0.1, 0.85, 1.0, 0.85, "85%"},
        {9, 2.0, 2.0, 1.75, "200%"},
        {3.0, 2.0, 2.0, 1.75, "200%"},
        {1.0, 1.0, 1.15, 0.85, "100%"},
        {0.9, 0.85, 1.0, 0.85, "85%"},
        {1.15, 1.15, 1.3, 1.0, "115%"},
        {1.3, 1.3, 1.5, 1.15, "130%"},
        {std::numeric_limits<double>::quiet_NaN(), 0.85, 1.0, 0.85, "85%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(LibraryZoom::clamped(c.zoom), c.clamped);
        EXPECT_EQ(LibraryZoom::bigger(c.zoom), c.bigger);
        EXPECT_EQ(LibraryZoom::smaller(c.zoom), c.smaller);
        EXPECT_EQ(LibraryZoom::label(c.zoom), c.label);
    }
    // The snapped value decides here too: 1.9 is nearer to 2.0, the last step, while 1.8 snaps to
    // 1.75 and has one left.
    EXPECT_FALSE(LibraryZoom::canGoBigger(1.9));
    EXPECT_TRUE(LibraryZoom::canGoBigger(1.8));
    EXPECT_FALSE(LibraryZoom::canGoSmaller(0.9));
    EXPECT_TRUE(LibraryZoom::canGoSmaller(0.95));
}

TEST(LibraryPreviewTest, PaneWidthAndInspector)
{
    EXPECT_EQ(LibraryPreviewWidth::clamped(200, 1000), 300);
    EXPECT_EQ(LibraryPreviewWidth::clamped(900, 1000), 720);
    // In a total of 500 the upper limit no longer leaves room for the minimum, and the minimum of
    // 300 wins.
    EXPECT_EQ(LibraryPreviewWidth::clamped(500, 500), 300);
    EXPECT_TRUE(LibraryPreviewLayout::isSideBySide(600, true));
    EXPECT_FALSE(LibraryPreviewLayout::isSideBySide(599.9, true));
    EXPECT_FALSE(LibraryPreviewLayout::isSideBySide(900, false));
    // The text column takes 34 % of the width, held between 240 and 460: 500 would give 170 and
    // 2000 would give 680.
    EXPECT_EQ(LibraryPreviewLayout::textColumnWidth(500), 240);
    EXPECT_DOUBLE_EQ(LibraryPreviewLayout::textColumnWidth(1000), 340);
    EXPECT_EQ(LibraryPreviewLayout::textColumnWidth(2000), 460);
}

TEST(PictureZoomTest, Fit)
{
    // The tighter side decides: 500 / 2000 is 0.25 and 500 / 1000 is 0.5. A side of zero gives 1
    // instead of a division by zero.
    EXPECT_EQ(PictureZoom::fit({2000, 1000}, {500, 500}), 0.25);
    EXPECT_EQ(PictureZoom::fit({0, 1000}, {500, 500}), 1);
    EXPECT_EQ(PictureZoom::fit({2000, 1000}, {500, 0}), 1);
}

TEST(PictureZoomTest, StepsAroundFit)
{
    const double fit = 0.5;
    EXPECT_EQ(PictureZoom::zoomedIn(2.9, fit), 3.0);  // 6 x fit
    EXPECT_EQ(PictureZoom::zoomedOut(0.6, fit), 0.5);
    EXPECT_EQ(PictureZoom::zoomedIn(1.0, fit), 1.5);
    // A double click on a fitted picture goes to 2.5 times the fit; from any other zoom it returns
    // to the fit.
    EXPECT_EQ(PictureZoom::afterDoubleClick(0.5, fit), 1.25);
    EXPECT_EQ(PictureZoom::afterDoubleClick(0.504, fit), 1.25);  // within 1 % counts as fitted
    EXPECT_EQ(PictureZoom::afterDoubleClick(1.25, fit), 0.5);
    EXPECT_EQ(PictureZoom::clamped(0.1, fit), 0.5);
    EXPECT_EQ(PictureZoom::clamped(40, fit), 3.0);
}

TEST(PictureZoomTest, Label)
{
    // The label shows the zoom relative to the fit, to one decimal, and drops a zero decimal.
    // 1.125 / 0.5 is 2.25, which becomes 2.3.
    struct Case {
        double zoom;
        double fit;
        const char* label;
    } cases[] = {
        {0.504, 0.5, "Fit"},      {0.5, 0.5, "Fit"},
        {1.0, 0.5, "2\u00D7"},    {1.125, 0.5, "2.3\u00D7"},  // 22.5 rounds up
        {3.0, 0.5, "6\u00D7"},    {0.52, 0.5, "1\u00D7"},     // not fitted, yet rounds to a whole number
        {0.53, 0.5, "1.1\u00D7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(PictureZoom::label(c.zoom, c.fit), c.label);
    }
}

}
}
