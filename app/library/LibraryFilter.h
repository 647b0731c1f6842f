#pragma once
#include "app/store/ClipItem.h"
#include "core/store/ClipCategory.h"

#include <QString>
#include <string>

namespace morvel {

// What the library's sidebar chose: every clip, one category, one pinboard or one source program.
struct LibraryFilter {
    enum class Kind { all, category, pinboard, source };
    Kind kind = Kind::all;
    ClipCategory category = ClipCategory::all;  // for `category`
    std::string name;                           // for `pinboard` and `source`

    static LibraryFilter all() { return {}; }
    static LibraryFilter of(ClipCategory c) { return {Kind::category, c, {}}; }
    static LibraryFilter pinboard(std::string n) { return {Kind::pinboard, ClipCategory::all, std::move(n)}; }
    static LibraryFilter source(std::string n) { return {Kind::source, ClipCategory::all, std::move(n)}; }

    bool shows(const ClipItem& item) const;
    // The window's title for it.
    QString title() const;
    bool operator==(const LibraryFilter&) const = default;
};

}
