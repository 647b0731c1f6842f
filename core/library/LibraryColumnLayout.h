#pragma once
#include "core/library/LibraryColumn.h"
#include "core/library/LibraryColumnWidths.h"

#include <vector>

namespace morvel {

// Where each visible column of the library's list sits, worked out once for the header and every
// row so that they line up: fixed columns at their scaled width (the least width given, where a
// column's text needs more), the picture at its side, and the flexible columns sharing what is
// left (each at least its minimum; exactly that when the list scrolls sideways).
struct LibraryColumnLayout {
    struct Placed {
        LibraryColumn column;
        double x = 0;  // from the row's leading edge, after its inset
        double width = 0;
        bool operator==(const Placed&) const = default;
    };
    std::vector<Placed> columns;
    double rowWidth = 0;  // the row's whole width, insets included
    bool scrollsSideways = false;

    static LibraryColumnLayout of(const std::vector<LibraryColumn>& columns, double scale, double available,
                                  const LibraryColumnWidths::Least& least = {});
};

}
