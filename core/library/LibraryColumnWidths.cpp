/*
 * Works out how much room a list row needs and whether the room available falls short of it. Fixed
 * columns and the picture grow with the zoom, while the minimums of flexible columns do not.
 * LibraryColumnLayout builds its widths from the same functions, which keeps the placed columns in
 * step with the row width.
 */
#include "core/library/LibraryColumnWidths.h"

#include <algorithm>

namespace morvel {

std::optional<double> LibraryColumnWidths::width(LibraryColumn column)
{
    switch (column) {
    case LibraryColumn::type:
        return 78;
    case LibraryColumn::source:
        return 130;
    case LibraryColumn::pinboard:
        return 110;
    case LibraryColumn::tags:
        return 140;
    case LibraryColumn::size:
        return 96;
    case LibraryColumn::reminder:
        return 120;
    case LibraryColumn::copied:
        return 84;
    case LibraryColumn::preview:
    case LibraryColumn::clip:
    case LibraryColumn::extractedText:
    case LibraryColumn::note:
        break;
    }
    return std::nullopt;
}

std::optional<double> LibraryColumnWidths::width(LibraryColumn column, const Least& least)
{
    const auto base = width(column);
    const auto found = least.find(column);
    // A least width given for a column without a base width is ignored.
    if (!base || found == least.end())
        return base;
    return std::max(*base, found->second);
}

double LibraryColumnWidths::minimum(LibraryColumn column)
{
    switch (column) {
    case LibraryColumn::clip:
        return 110;
    case LibraryColumn::extractedText:
        return 130;
    case LibraryColumn::note:
        return 90;
    default:
        return 0;
    }
}

double LibraryColumnWidths::pictureSide(const std::vector<LibraryColumn>& columns, double scale)
{
    // The picture is taller when the extracted text column is shown, so its side depends on the
    // whole set of columns.
    const bool tall = std::find(columns.begin(), columns.end(), LibraryColumn::extractedText) != columns.end();
    return (tall ? 72 : 40) * scale;
}

double LibraryColumnWidths::requiredRowWidth(const std::vector<LibraryColumn>& columns, double scale,
                                             const Least& least)
{
    // The default columns at scale 1 need 40 + 110 + 78 + 130 + 84 = 442, plus four gaps of 12 and
    // the inset of 32, which makes 522.
    double sum = 0;
    for (LibraryColumn c : columns) {
        if (c == LibraryColumn::preview)
            sum += pictureSide(columns, scale);
        else if (isFlexible(c))
            sum += minimum(c);
        else
            sum += width(c, least).value_or(0) * scale;
    }
    if (!columns.empty())
        sum += spacing * static_cast<double>(columns.size() - 1);
    return sum + rowInset;
}

bool LibraryColumnWidths::scrollsSideways(const std::vector<LibraryColumn>& columns, double scale, double available,
                                          const Least& least)
{
    // Half a unit of shortfall is tolerated: a row that needs 522 still fits in 521.5.
    return available + 0.5 < requiredRowWidth(columns, scale, least);
}

}
