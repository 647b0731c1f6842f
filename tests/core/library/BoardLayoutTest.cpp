/*
 * Pins down the arithmetic of a card board with tables of inputs and exact results: how many
 * columns fit a width, how wide they get, how tall a card is, and which column takes it. The
 * functions are called without an object and the cases share nothing, so their order does not
 * matter. A changed constant or rounding rule in the layout fails here.
 */
#include "core/library/BoardLayout.h"

#include <gtest/gtest.h>

#include <limits>

namespace morvel {
namespace {

using Kind = BoardLayout::Kind;

TEST(BoardLayoutTest, ColumnCount)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With a minimum of 220 and the gap of 12 that the thresholds imply, three columns need 3 *
    // 220 + 2 * 12 = 684, so 683 still gives two. The result stays within 2 to 6, and an open
    // preview, a NaN width or a zero minimum gives 2.
    struct Case {
        double width;
        bool previewOpen;
        double minColumn;
        int expected;
    } cases[] = {
        {2000, true, 220, 2},  {0, false, 220, 2},
        {-50, false, 220, 2},  {nan, false, 220, 2},
        {1000, false, 0, 2},   {400, false, 220, 2},
        {452, false, 220, 2},  {683, false, 220, 2},
        {684, false, 220, 3},  {696, false, 220, 3},
        {1000, false, 220, 4}, {1147, false, 220, 4},
        {1148, false, 220, 5}, {1500, false, 220, 6},
        {2000, false, 220, 6}, {std::numeric_limits<double>::infinity(), false, 220, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(BoardLayout::columnCount(c.width, c.previewOpen, c.minColumn, BoardLayout::gap), c.expected);
    }
}

TEST(BoardLayoutTest, ColumnWidth)
{
    // Three gaps of 12 leave 964 of the 1000, and a quarter of that is 241.
    EXPECT_EQ(BoardLayout::columnWidth(1000, 4, 12), 241);
    EXPECT_EQ(BoardLayout::columnWidth(1000, 1, 12), 1000);
    EXPECT_EQ(BoardLayout::columnWidth(1000, 0, 12), 0);
    EXPECT_EQ(BoardLayout::columnWidth(20, 3, 12), 0);  // less than the gaps
    EXPECT_EQ(BoardLayout::columnWidth(std::numeric_limits<double>::quiet_NaN(), 3, 12), 0);
}

TEST(BoardLayoutTest, CardHeights)
{
    using C = Kind::Case;
    // The picture height is rounded and 26 is added: a video 200 wide gives 112.5, then 113, then
    // 139. Image aspects are held between 0.5 and 2.2, so the 4.0 case gives 200 / 2.2, or 91,
    // plus 26.
    struct Case {
        const char* name;
        Kind kind;
        double width;
        double expected;
    } cases[] = {
        {"image without aspect", Kind::image(std::nullopt), 200, 176},
        {"wide image", Kind::image(4.0), 200, 117},
        {"tall image", Kind::image(0.25), 200, 426},
        {"svg at 2.2 exactly", Kind::svg(2.2), 220, 126},
        {"empty text", Kind::text(0, 0), 200, 90},
        {"wrapped text", Kind::text(220, 6), 200, 190},
        {"many lines", Kind::text(10, 12), 200, 238},
        {"very long text", Kind::text(100000, 1), 200, 326},
        {"narrow text keeps 8 per line", Kind::text(40, 0), 50, 126},
        {"link", Kind::of(C::link), 200, 189},
        {"video rounds half up", Kind::of(C::video), 200, 139},
        {"icon", Kind::of(C::icon), 200, 176},
        {"document", Kind::of(C::document), 200, 176},
        {"color", Kind::of(C::color), 200, 146},
        {"color capped", Kind::of(C::color), 300, 166},
        {"zero width counts as 1", Kind::of(C::icon), 0, 27},
        {"negative width counts as 1", Kind::of(C::video), -40, 27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardLayout::cardHeight(c.kind, c.width), c.expected);
    }
}

TEST(BoardLayoutTest, KindEquality)
{
    EXPECT_EQ(Kind::image(std::nullopt), Kind::image(std::nullopt));
    EXPECT_NE(Kind::image(std::nullopt), Kind::image(1.0));
    EXPECT_NE(Kind::image(1.0), Kind::svg(1.0));
    EXPECT_NE(Kind::text(3, 1), Kind::text(3, 2));
}

TEST(BoardLayoutTest, AssignsShortestColumnFirst)
{
    using Columns = std::vector<std::vector<int>>;
    // The gap counts towards a column's height. In the negative case card 0 leaves its column at 0
    // + 12, so card 1 goes to the empty second column; with -100 taken as it is, the first would
    // keep winning.
    struct Case {
        const char* name;
        std::vector<double> heights;
        int columns;
        Columns expected;
    } cases[] = {
        {"shortest first", {100, 50, 80, 10}, 2, {{0, 3}, {1, 2}}},
        {"ties go to the lowest index", {10, 10, 10, 10}, 2, {{0, 2}, {1, 3}}},
        {"negative height counts as 0", {-100, 5, 1}, 2, {{0, 2}, {1}}},
        {"one column", {1, 2, 3}, 1, {{0, 1, 2}}},
        {"zero columns", {1, 2, 3}, 0, {{0, 1, 2}}},
        {"negative columns", {1, 2}, -3, {{0, 1}}},
        {"no cards", {}, 3, {{}, {}, {}}},
        {"more columns than the board uses", {5, 4, 3, 2, 1, 0, 9, 9}, 8, {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardLayout::assign(c.heights, c.columns, 12), c.expected);
    }
}

}
}
