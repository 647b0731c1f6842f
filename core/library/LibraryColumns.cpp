/*
 * Turns the stored column names into the visible columns and back. Reading and toggling both go
 * through a bit set, which drops duplicates and lets the result be rebuilt in canonical order
 * whatever order came in. Saving writes the columns in the order given.
 */
#include "core/library/LibraryColumns.h"

#include <algorithm>
#include <bitset>

namespace morvel {

namespace {

using Set = std::bitset<11>;

// The enum value is the bit's index, so Set must have as many bits as there are columns.
std::size_t bit(LibraryColumn c) { return static_cast<std::size_t>(c); }

std::vector<LibraryColumn> inCanonicalOrder(const Set& set)
{
    std::vector<LibraryColumn> result;
    for (LibraryColumn c : allLibraryColumns()) {
        if (set.test(bit(c)))
            result.push_back(c);
    }
    return result;
}

}

const std::vector<LibraryColumn>& LibraryColumns::defaults()
{
    // Returned without passing through the set, so this list must itself be in canonical order and
    // include the required column.
    static const std::vector<LibraryColumn> columns{LibraryColumn::preview, LibraryColumn::clip, LibraryColumn::type,
                                                    LibraryColumn::source, LibraryColumn::copied};
    return columns;
}

std::vector<LibraryColumn> LibraryColumns::visible(const std::optional<std::vector<std::string>>& saved)
{
    if (!saved)
        return defaults();
    Set set;
    // Unknown names are skipped.
    for (const auto& text : *saved) {
        if (auto c = libraryColumnFromString(text))
            set.set(bit(*c));
    }
    // The required column is put back even if the saved list lacks it, so an empty saved list
    // gives clip alone, not the defaults.
    for (LibraryColumn c : allLibraryColumns()) {
        if (isRequired(c))
            set.set(bit(c));
    }
    return inCanonicalOrder(set);
}

std::vector<LibraryColumn> LibraryColumns::toggling(LibraryColumn column, const std::vector<LibraryColumn>& columns)
{
    if (isRequired(column))
        return columns;
    Set set;
    for (LibraryColumn c : columns)
        set.set(bit(c));
    set.flip(bit(column));
    return inCanonicalOrder(set);
}

std::vector<std::string> LibraryColumns::saving(const std::vector<LibraryColumn>& columns)
{
    std::vector<std::string> result;
    result.reserve(columns.size());
    for (LibraryColumn c : columns)
        result.emplace_back(toString(c));
    return result;
}

}
