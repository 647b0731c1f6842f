/*
 * Maps the facts known of a clip to the one face its card wears, and each face to a name. Content
 * kind decides first; only text goes on to the tests below the switch, where their order settles
 * which face wins.
 */
#include "app/cards/faces/CardFaceChoice.h"

#include "core/base/NamedEnum.h"

namespace morvel {

CardFace CardFaceChoice::choose(const Facts& facts)
{
    switch (facts.kind) {
    case ClipContent::Kind::video:
        return CardFace::video;
    case ClipContent::Kind::file:
        return CardFace::document;
    case ClipContent::Kind::svg:
        return facts.category == ClipCategory::icon ? CardFace::icon : CardFace::svg;
    case ClipContent::Kind::image:
        return facts.pictureAtHand ? CardFace::picture : CardFace::picturePlaceholder;
    case ClipContent::Kind::text:
        break;
    }
    // Tested before the category, so SVG markup filed as a link still gets the SVG face.
    if (facts.textLooksLikeSVG)
        return CardFace::svgText;
    if (facts.category == ClipCategory::link)
        return CardFace::link;
    // A colour clip whose text cannot be read as a colour falls through to the text faces.
    if (facts.category == ClipCategory::color && facts.colourReadable)
        return CardFace::colour;
    return facts.isExpanded ? CardFace::expandedText : CardFace::text;
}

namespace {

// A new face needs a row here and a higher count.
constexpr EnumNames<CardFace, 11> kFaceNames{{
    {CardFace::video, "video"},
    {CardFace::document, "document"},
    {CardFace::icon, "icon"},
    {CardFace::svg, "svg"},
    {CardFace::picture, "picture"},
    {CardFace::picturePlaceholder, "picturePlaceholder"},
    {CardFace::svgText, "svgText"},
    {CardFace::link, "link"},
    {CardFace::colour, "colour"},
    {CardFace::expandedText, "expandedText"},
    {CardFace::text, "text"},
}};

}

const char* CardFaceChoice::name(CardFace face) { return nameOf(kFaceNames, face).data(); }

}
