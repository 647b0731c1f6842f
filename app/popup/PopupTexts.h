#pragma once
#include "core/store/ClipCategory.h"

#include <QString>

namespace morvel {

// The popup's fixed words by category: the pill and empty-state titles and the empty state's symbol.
struct PopupTexts {
    // "All", "Links", "Colors", "Images", "SVG", "Icons", "Videos", "Documents", "Text".
    static QString categoryTitle(ClipCategory category);
    // The symbol of the empty state while the category is selected.
    static QString categorySymbol(ClipCategory category);
};

}
