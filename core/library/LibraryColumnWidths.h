#pragma once
#include <map>
#include <optional>
#include <vector>

#include "core/library/LibraryColumn.h"

namespace morvel {

// How wide a library list row must be. `scale` is the library zoom.
struct LibraryColumnWidths {
    static constexpr double spacing = 12.0;
    static constexpr double rowInset = 32.0;

    // Fixed columns whose text needs more than their base width where it is drawn (a time written
    // out in the user's locale and the interface's font): the least width, unscaled.
    using Least = std::map<LibraryColumn, double>;

    static std::optional<double> width(LibraryColumn column);  // fixed base width, unscaled
    // The base width, or the least one where that is more.
    static std::optional<double> width(LibraryColumn column, const Least& least);
    static double minimum(LibraryColumn column);  // 0 unless flexible
    static double pictureSide(const std::vector<LibraryColumn>& columns, double scale);
    static double requiredRowWidth(const std::vector<LibraryColumn>& columns, double scale, const Least& least = {});
    static bool scrollsSideways(const std::vector<LibraryColumn>& columns, double scale, double available,
                                const Least& least = {});
};

}
