#pragma once
#include "core/store/ClipCategory.h"
#include "core/store/ClipContent.h"

namespace morvel {

// The faces a card can wear.
enum class CardFace {
    video,
    document,
    icon,
    svg,
    picture,
    picturePlaceholder,
    svgText,
    link,
    colour,
    expandedText,
    text
};

// Which face a clip gets; the first rule that applies wins (video, file, SVG by category, picture,
// then for text: SVG markup before its category, link, a readable colour, expanded, text).
struct CardFaceChoice {
    struct Facts {
        ClipContent::Kind kind = ClipContent::Kind::text;
        ClipCategory category = ClipCategory::text;
        bool textLooksLikeSVG = false;  // SVGRenderer::looksLikeSVG of a text clip
        bool colourReadable = false;    // HexColor reads the text
        bool pictureAtHand = false;     // an image clip's picture can be shown
        bool isExpanded = false;
    };

    static CardFace choose(const Facts& facts);
    static const char* name(CardFace face);
};

}
