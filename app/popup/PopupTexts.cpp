/*
 * Maps a clip category to its English title and to a symbol name. Both functions are pure lookups
 * over the same nine categories, and their words are literals that do not pass through
 * translation. Neither switch has a default, so a compiler that warns of unhandled enumerators can
 * point at a category added to the enum but not here.
 */
#include "app/popup/PopupTexts.h"

namespace morvel {

QString PopupTexts::categoryTitle(ClipCategory category)
{
    switch (category) {
    case ClipCategory::all:
        return QStringLiteral("All");
    case ClipCategory::link:
        return QStringLiteral("Links");
    case ClipCategory::color:
        return QStringLiteral("Colors");
    case ClipCategory::image:
        return QStringLiteral("Images");
    case ClipCategory::svg:
        return QStringLiteral("SVG");
    case ClipCategory::icon:
        return QStringLiteral("Icons");
    case ClipCategory::video:
        return QStringLiteral("Videos");
    case ClipCategory::file:
        return QStringLiteral("Documents");
    case ClipCategory::text:
        return QStringLiteral("Text");
    }
    // Reached only by a value outside the cases above, which gets a null string.
    return {};
}

QString PopupTexts::categorySymbol(ClipCategory category)
{
    switch (category) {
    case ClipCategory::all:
        return QStringLiteral("tray.full");
    case ClipCategory::link:
        return QStringLiteral("link");
    case ClipCategory::color:
        return QStringLiteral("paintpalette");
    case ClipCategory::image:
        return QStringLiteral("photo");
    case ClipCategory::svg:
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case ClipCategory::icon:
        return QStringLiteral("app.dashed");
    case ClipCategory::video:
        return QStringLiteral("film");
    case ClipCategory::file:
        return QStringLiteral("doc.richtext");
    case ClipCategory::text:
        return QStringLiteral("doc.text");
    }
    return {};
}

}
