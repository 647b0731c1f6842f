#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/library/LibraryColumn.h"

namespace morvel {

// Which list columns are visible, and how that choice is stored.
struct LibraryColumns {
    static const std::vector<LibraryColumn>& defaults();
    // `saved` is absent when nothing was ever stored.
    static std::vector<LibraryColumn> visible(const std::optional<std::vector<std::string>>& saved);
    static std::vector<LibraryColumn> toggling(LibraryColumn column, const std::vector<LibraryColumn>& columns);
    static std::vector<std::string> saving(const std::vector<LibraryColumn>& columns);
};

}
