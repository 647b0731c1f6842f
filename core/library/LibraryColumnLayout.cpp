/*
 * Gathers a width for each column, then sums them into offsets. Fixed columns and the picture get
 * their scaled width at once, while flexible ones start at their minimum and share the spare room
 * afterwards. The row width and the choice to scroll come from LibraryColumnWidths, so the widths,
 * gaps and inset counted here must match requiredRowWidth.
 */
#include "core/library/LibraryColumnLayout.h"
#include "core/library/LibraryColumnWidths.h"

#include <algorithm>

namespace morvel {

LibraryColumnLayout LibraryColumnLayout::of(const std::vector<LibraryColumn>& columns, double scale, double available,
                                            const LibraryColumnWidths::Least& least)
{
    LibraryColumnLayout layout;
    const double required = LibraryColumnWidths::requiredRowWidth(columns, scale, least);
    layout.scrollsSideways = LibraryColumnWidths::scrollsSideways(columns, scale, available, least);
    layout.rowWidth = layout.scrollsSideways ? required : std::max(available, 0.0);

    // What the flexible columns share beyond their minimums.
    std::vector<double> widths;
    std::vector<std::size_t> flexible;
    // The empty case is split off because size() - 1 would wrap around for an unsigned zero.
    double fixed = columns.empty() ? 0 : LibraryColumnWidths::spacing * static_cast<double>(columns.size() - 1);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const LibraryColumn c = columns[i];
        if (c == LibraryColumn::preview)
            widths.push_back(LibraryColumnWidths::pictureSide(columns, scale));
        else if (isFlexible(c)) {
            widths.push_back(LibraryColumnWidths::minimum(c));
            flexible.push_back(i);
            continue;
        } else
            widths.push_back(LibraryColumnWidths::width(c, least).value_or(0) * scale);
        fixed += widths.back();
    }
    if (!layout.scrollsSideways && !flexible.empty()) {
        // Equal shares; a column whose minimum is more than its share keeps its minimum and the
        // others share the rest.
        double left = layout.rowWidth - LibraryColumnWidths::rowInset - fixed;
        std::vector<std::size_t> sharing = flexible;
        // With 340 left for clip, extracted text and note, the share is 113.3, so extracted text
        // keeps 130. The other 210 gives 105 each, so clip keeps 110, and note gets the last 100.
        // Each pass settles or removes one column, so the loop ends.
        for (bool settled = false; !settled && !sharing.empty();) {
            settled = true;
            const double share = left / static_cast<double>(sharing.size());
            for (auto it = sharing.begin(); it != sharing.end(); ++it)
                if (LibraryColumnWidths::minimum(columns[*it]) > share) {
                    left -= LibraryColumnWidths::minimum(columns[*it]);
                    sharing.erase(it);
                    settled = false;
                    // The erase invalidates the iterator and the share is out of date, so the
                    // search starts again.
                    break;
                }
            if (settled)
                for (const std::size_t i : sharing)
                    widths[i] = share;
        }
    }
    double x = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        layout.columns.push_back({columns[i], x, widths[i]});
        x += widths[i] + LibraryColumnWidths::spacing;
    }
    return layout;
}

}
