#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace morvel {

// The library list's columns, in canonical order.
enum class LibraryColumn { preview, clip, extractedText, note, type, source, pinboard, tags, size, reminder, copied };

const std::array<LibraryColumn, 11>& allLibraryColumns();
std::string_view toString(LibraryColumn column);
std::optional<LibraryColumn> libraryColumnFromString(std::string_view text);
std::string_view title(LibraryColumn column);
bool isRequired(LibraryColumn column);  // can never be hidden
bool isFlexible(LibraryColumn column);  // no fixed width, a minimum instead

}
