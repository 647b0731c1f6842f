/*
 * Converts paste kinds to texts and back; the parser tries the writer's text for each kind in
 * allPasteKinds, so the spellings cannot drift apart.
 */
#include "core/policies/PasteKind.h"

namespace morvel {

std::string_view toString(PasteKind kind)
{
    switch (kind) {
    case PasteKind::text:
        return "text";
    case PasteKind::visual:
        return "visual";
    case PasteKind::media:
        return "media";
    }
    return {};
}

std::optional<PasteKind> pasteKindFromString(std::string_view text)
{
    for (PasteKind kind : allPasteKinds) {
        if (toString(kind) == text)
            return kind;
    }
    return std::nullopt;
}

}
