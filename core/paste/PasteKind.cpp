/*
 * Converts paste kinds to text names and back through one table.
 */
#include "core/paste/PasteKind.h"

#include "core/base/NamedEnum.h"

namespace morvel {

namespace {

using K = PasteKind;

constexpr EnumNames<K, 3> names{{{K::text, "text"}, {K::visual, "visual"}, {K::media, "media"}}};

// Stops the build if the table and allPasteKinds differ in cases or order.
static_assert(casesOf(names) == allPasteKinds);

}

std::string_view toString(PasteKind kind) { return nameOf(names, kind); }
std::optional<PasteKind> pasteKindFromString(std::string_view text) { return caseNamed(names, text); }

}
