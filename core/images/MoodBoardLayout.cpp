/*
 * Splits the pictures into rows, scales each one and places the rows from the top down. compute
 * drives it: rowSizes says how many pictures to take next, displayedSize fits each, and a row's
 * height must be known before its frames can be centred.
 */
#include "core/images/MoodBoardLayout.h"

#include <algorithm>

namespace morvel {

std::vector<std::size_t> MoodBoardLayout::rowSizes(std::size_t count)
{
    std::size_t perRow = 1;
    // An integer search avoids rounding in a floating-point root. A count of 5 gives 3, so the
    // rows hold 3 and 2.
    while (perRow * perRow < count)
        ++perRow;
    std::vector<std::size_t> rows;
    for (std::size_t placed = 0; placed < count; placed += perRow)
        rows.push_back(std::min(perRow, count - placed));
    return rows;
}

Size MoodBoardLayout::displayedSize(Size natural, double maxSide, double minSide)
{
    const double longer = std::max(natural.width, natural.height);
    if (longer <= 0)
        return {minSide, minSide};
    // maxSide is applied last, so it wins if the two limits conflict.
    const double scale = std::min(maxSide, std::max(minSide, longer)) / longer;
    return {natural.width * scale, natural.height * scale};
}

std::optional<MoodBoardLayout> MoodBoardLayout::compute(const std::vector<Size>& naturalSizes, double maxSide,
                                                        double minSide, double gap)
{
    if (naturalSizes.empty())
        return std::nullopt;
    MoodBoardLayout layout;
    std::size_t next = 0;
    double y = 0;
    for (const std::size_t count : rowSizes(naturalSizes.size())) {
        std::vector<Size> row;
        double rowHeight = 0;
        for (std::size_t i = 0; i < count; ++i) {
            row.push_back(displayedSize(naturalSizes[next + i], maxSide, minSide));
            rowHeight = std::max(rowHeight, row.back().height);
        }
        double x = 0;
        for (const Size& size : row) {
            layout.frames.push_back({x, y + (rowHeight - size.height) * 0.5, size.width, size.height});
            x += size.width + gap;
        }
        // The sizes are equal only after the first row, which sets the width; later rows can only
        // widen it. Subtracting gap drops the one added after the last picture.
        layout.width = layout.frames.size() == count ? x - gap : std::max(layout.width, x - gap);
        y += rowHeight + gap;
        next += count;
    }
    layout.height = y - gap;
    return layout;
}

}
