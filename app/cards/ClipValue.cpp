/*
 * Makes the value a card works with, replacing long text by a prefix bounded by cardTextBytes.
 */
#include "app/cards/ClipValue.h"

#include "app/store/thumbnails/SVGRenderer.h"
#include "core/base/UnicodeText.h"

namespace morvel {

ClipValue ClipValue::forCard(const ClipItem& item)
{
    const std::string& text = item.content.text();
    // Text that looks like SVG stays whole, because a cut would lose its closing tags.
    if (!item.content.isText() || text.size() <= cardTextBytes || SVGRenderer::looksLikeSVG(text))
        return ClipValue(item);
    return ClipValue(
        item.withContent(ClipContent::makeText(std::string(UnicodeText::graphemePrefixWithin(text, cardTextBytes)))));
}

}
