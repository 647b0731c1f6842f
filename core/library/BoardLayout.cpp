/*
 * Computes a board of cards in columns: how many columns fit, how wide they are, how tall a card
 * of each kind is, and which column each card joins. The methods keep no state between calls;
 * assign needs only the heights, in card order.
 */
#include "core/library/BoardLayout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace morvel {

int BoardLayout::columnCount(double width, bool previewOpen, double minColumn, double spacing)
{
    if (previewOpen || !(width > 0) || !(minColumn > 0))
        return previewColumns;
    // n columns need n - 1 gaps, so one spacing is added to the width to give every column its
    // own. A width of 1000 with columns of 200 and gaps of 10 gives 1010 / 210, cut to 4 before
    // the limits apply.
    const double q = std::trunc((width + spacing) / (minColumn + spacing));
    if (!(q >= previewColumns))
        return previewColumns;  // also a quotient that is not a number
    if (q >= maxColumns)
        return maxColumns;  // also an infinite one
    // Converted only after both limits, since a double outside int's range has no defined
    // conversion.
    return static_cast<int>(q);
}

double BoardLayout::columnWidth(double total, int columns, double spacing)
{
    if (columns < 1)
        return 0;
    const double w = (total - spacing * (columns - 1)) / columns;
    return w >= 0 ? w : 0;
}

double BoardLayout::cardHeight(const Kind& kind, double width)
{
    const double w = width > 1 ? width : 1;
    double content = 0;
    switch (kind.kind) {
    case Kind::Case::image:
    case Kind::Case::svg: {
        double r = 1.33;
        // Very tall or wide pictures are held to these limits: at a width of 220, an aspect of 4
        // counts as 2.2 and gives a height of 100.
        if (kind.aspect)
            r = *kind.aspect <= 0.5 ? 0.5 : (*kind.aspect > 2.2 ? 2.2 : *kind.aspect);
        content = w / r;
        break;
    }
    case Kind::Case::text:
        content = textContent(kind.length, kind.lines, w);
        break;
    case Kind::Case::icon:
    case Kind::Case::document:
        content = w * 0.75;
        break;
    case Kind::Case::link:
        content = w / 1.91 + 58;
        break;
    case Kind::Case::color:
        content = std::min(w * 0.6, 140.0);
        break;
    case Kind::Case::video:
        content = w * 9 / 16;
        break;
    }
    return std::round(content) + infoStripHeight;
}

double BoardLayout::textContent(int length, int lines, double width)
{
    const double perLine = std::max(std::trunc((width - 20) / 6.5), 8.0);
    const double rows = std::ceil(std::max(length, 1) / perLine);
    // The larger of the wrapped rows and the given lines wins. A width of 215 fits 30 to a line,
    // so a length of 100 with 2 lines needs 4 rows and gives 84.
    const double shown = std::max({rows, static_cast<double>(lines), 1.0});
    return std::clamp(shown * 16 + 20, 64.0, 300.0);
}

std::vector<std::vector<int>> BoardLayout::assign(const std::vector<double>& heights, int columns, double spacing)
{
    const std::size_t k = columns >= 2 ? static_cast<std::size_t>(columns) : 1;
    std::vector<std::vector<int>> result(k);
    for (auto& column : result)
        column.reserve(heights.size() / k + 1);

    // Running totals live on the stack for every count the board uses.
    std::array<double, maxColumns> small{};
    std::vector<double> large;
    double* totals = small.data();
    if (k > small.size()) {
        large.assign(k, 0.0);
        totals = large.data();
    }

    for (std::size_t i = 0; i < heights.size(); ++i) {
        std::size_t target = 0;
        for (std::size_t c = 1; c < k; ++c) {
            // The strict comparison gives ties to the leftmost column. With a spacing of 10,
            // heights of 100, 50 and 30 in two columns put the third card under the second, as 60
            // is less than 110.
            if (totals[c] < totals[target])
                target = c;
        }
        result[target].push_back(static_cast<int>(i));
        totals[target] += spacing + (heights[i] > 0 ? heights[i] : 0.0);  // negative or NaN counts as 0
    }
    return result;
}

}
