#pragma once
#include <optional>
#include <vector>

#include "core/library/LibraryColumn.h"

namespace morvel {

// How wide a library list row must be. `scale` is the library zoom.
struct LibraryColumnWidths {
    static constexpr double spacing = 12.0;
    static constexpr double rowInset = 32.0;

    static std::optional<double> width(LibraryColumn column);  // fixed base width, unscaled
    static double minimum(LibraryColumn column);               // 0 unless flexible
    static double pictureSide(const std::vector<LibraryColumn>& columns, double scale);
    static double requiredRowWidth(const std::vector<LibraryColumn>& columns, double scale);
    static bool scrollsSideways(const std::vector<LibraryColumn>& columns, double scale, double available);
};

}
