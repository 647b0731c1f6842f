/*
 * Checks where the columns of a list row are placed and how wide they become for a zoom scale and
 * an available width. Fixed columns take their scaled widths first, and the flexible ones share
 * what is left but never go below their minimums. When even the minimums do not fit, the row keeps
 * its required width and scrolls sideways. The second test ties the layout to the required width
 * that LibraryColumnWidths computes, so the two must change together.
 */
#include <gtest/gtest.h>

#include "core/library/LibraryColumnLayout.h"

namespace morvel {
namespace {

using C = LibraryColumn;

TEST(LibraryColumnLayoutTest, PlacesColumnsAndSharesTheSpareWidth)
{
    struct Case {
        const char* name;
        std::vector<C> columns;
        double scale;
        double available;
        std::vector<double> xs;
        std::vector<double> widths;
        double rowWidth;
        bool sideways;
    };
    // A row spends 12 between neighbours and 32 on its insets, and x counts from the start of the
    // content. In the first case 800 - 32 - 48 - 332 of fixed widths leaves 388 for the clip
    // column. In the fourth, 350 shared by three is under 117 each, so extracted text keeps its
    // 130 and the others get 110.
    const std::vector<Case> cases{
        {"defaults: the clip column takes the spare width",
         {C::preview, C::clip, C::type, C::source, C::copied},
         1.0,
         800,
         {0, 52, 452, 542, 684},
         {40, 388, 78, 130, 84},
         800,
         false},
        {"defaults at 2x: fixed widths and the picture scale",
         {C::preview, C::clip, C::type, C::source, C::copied},
         2.0,
         1200,
         {0, 92, 560, 728, 1000},
         {80, 456, 156, 260, 168},
         1200,
         false},
        {"too narrow: minimums and sideways scrolling",
         {C::preview, C::clip, C::type, C::source, C::copied},
         1.0,
         521.4,
         {0, 52, 174, 264, 406},
         {40, 110, 78, 130, 84},
         522,
         true},
        {"a minimum above the share is kept, the others share the rest",
         {C::clip, C::extractedText, C::note},
         1.0,
         406,
         {0, 122, 264},
         {110, 130, 110},
         406,
         false},
        {"equal shares when every minimum fits",
         {C::clip, C::extractedText, C::note},
         1.0,
         476,
         {0, 152, 304},
         {140, 140, 140},
         476,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = LibraryColumnLayout::of(c.columns, c.scale, c.available);
        ASSERT_EQ(layout.columns.size(), c.columns.size());
        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            EXPECT_EQ(layout.columns[i].column, c.columns[i]);
            EXPECT_NEAR(layout.columns[i].x, c.xs[i], 1e-9) << i;
            EXPECT_NEAR(layout.columns[i].width, c.widths[i], 1e-9) << i;
        }
        EXPECT_NEAR(layout.rowWidth, c.rowWidth, 1e-9);
        EXPECT_EQ(layout.scrollsSideways, c.sideways);
    }
}

// A fixed column whose text needs more than its base width takes the least width given, scaled
// with the zoom as the base is; one given less keeps its base.
TEST(LibraryColumnLayoutTest, AColumnWhoseTextNeedsMoreTakesItsLeastWidth)
{
    const std::vector<C> columns{C::preview, C::clip, C::type, C::source, C::copied};
    struct Case {
        double least;
        double scale;
        double copied;
        double required;
    } cases[] = {
        {104, 1, 104, 542},  // 522 with the base 84
        {104, 2, 208, 40 * 2 + 110 + 78 * 2 + 130 * 2 + 208 + 48 + 32},
        {60, 1, 84, 522},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.least << " at " << c.scale);
        // The least width is given at scale 1, so 104 becomes 208 at 2x, while the clip minimum of
        // 110 and the spacing stay unscaled.
        const LibraryColumnWidths::Least least{{C::copied, c.least}};
        EXPECT_DOUBLE_EQ(LibraryColumnWidths::requiredRowWidth(columns, c.scale, least), c.required);
        const auto layout = LibraryColumnLayout::of(columns, c.scale, c.required + 100, least);
        EXPECT_FALSE(layout.scrollsSideways);
        EXPECT_DOUBLE_EQ(layout.columns.back().width, c.copied);
        // The clip column absorbs the extra 100, so the last column must still end exactly one
        // inset before the available width.
        EXPECT_DOUBLE_EQ(layout.columns.back().x + c.copied + LibraryColumnWidths::rowInset, c.required + 100);
        EXPECT_TRUE(LibraryColumnLayout::of(columns, c.scale, c.required - 1, least).scrollsSideways);
    }
}

}
}
