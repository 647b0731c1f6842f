/*
 * Answers every question about a list column from two tables and two fixed rules. The order of the
 * columns is taken from the names table.
 */
#include "core/library/LibraryColumn.h"

#include "core/base/NamedEnum.h"

namespace morvel {

namespace {

using C = LibraryColumn;

// LibraryColumns::saving writes these strings and visible reads them back, so after a rename a
// choice saved under the old name is skipped.
constexpr EnumNames<C, 11> names{{
    {C::preview, "preview"},
    {C::clip, "clip"},
    {C::extractedText, "extractedText"},
    {C::note, "note"},
    {C::type, "type"},
    {C::source, "source"},
    {C::pinboard, "pinboard"},
    {C::tags, "tags"},
    {C::size, "size"},
    {C::reminder, "reminder"},
    {C::copied, "copied"},
}};

constexpr EnumNames<C, 11> titles{{
    {C::preview, "Preview"},
    {C::clip, "Clip"},
    {C::extractedText, "Extracted text"},
    {C::note, "Note"},
    {C::type, "Type"},
    {C::source, "From"},
    {C::pinboard, "Pinboard"},
    {C::tags, "Tags"},
    {C::size, "Size"},
    {C::reminder, "Reminder"},
    {C::copied, "Copied"},
}};

constexpr auto cases = casesOf(names);

}

const std::array<LibraryColumn, 11>& allLibraryColumns() { return cases; }
std::string_view toString(LibraryColumn column) { return nameOf(names, column); }
std::optional<LibraryColumn> libraryColumnFromString(std::string_view text) { return caseNamed(names, text); }
std::string_view title(LibraryColumn column) { return nameOf(titles, column); }
bool isRequired(LibraryColumn column) { return column == C::clip; }
// These must stay the columns that have a minimum in LibraryColumnWidths; preview is in neither
// group, its width comes from pictureSide.
bool isFlexible(LibraryColumn column) { return column == C::clip || column == C::extractedText || column == C::note; }

}
