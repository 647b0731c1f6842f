/*
 * Picks the face a card shows from the facts about its clip, and gives each face a name. The
 * content kind decides first; only text goes on to the later tests, where the first match wins.
 */
#include "app/cards/CardFaceChoice.h"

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
        // An image whose picture is not at hand gets the placeholder face.
        return facts.pictureAtHand ? CardFace::picture : CardFace::picturePlaceholder;
    case ClipContent::Kind::text:
        break;
    }
    // This test comes before the category, so text that looks like SVG gets that face even when it
    // is filed as a link.
    if (facts.textLooksLikeSVG)
        return CardFace::svgText;
    if (facts.category == ClipCategory::link)
        return CardFace::link;
    // A colour that cannot be read falls through to the plain text faces.
    if (facts.category == ClipCategory::color && facts.colourReadable)
        return CardFace::colour;
    return facts.isExpanded ? CardFace::expandedText : CardFace::text;
}

const char* CardFaceChoice::name(CardFace face)
{
    switch (face) {
    case CardFace::video:
        return "video";
    case CardFace::document:
        return "document";
    case CardFace::icon:
        return "icon";
    case CardFace::svg:
        return "svg";
    case CardFace::picture:
        return "picture";
    case CardFace::picturePlaceholder:
        return "picturePlaceholder";
    case CardFace::svgText:
        return "svgText";
    case CardFace::link:
        return "link";
    case CardFace::colour:
        return "colour";
    case CardFace::expandedText:
        return "expandedText";
    case CardFace::text:
        return "text";
    }
    // Reached only by a value outside the enumeration.
    return "text";
}

}
