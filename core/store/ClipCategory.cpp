/*
 * Derives a clip's category from its content. Payload kinds map straight to a category; only a
 * text is examined further.
 */
#include "core/store/ClipCategory.h"

#include "core/store/ClipContent.h"
#include "core/base/LinkDetector.h"
#include "core/base/UnicodeText.h"
#include "core/colours/ColorDetector.h"

namespace morvel {

ClipCategory ClipCategories::detectText(std::string_view text)
{
    const std::string_view trimmed = UnicodeText::trimmed(text);
    // The order decides ties: a text that both detectors accept is filed as a colour.
    if (ColorDetector::isColor(trimmed))
        return ClipCategory::color;
    // An e-mail address is a text (tagged Email), not a link.
    if (LinkDetector::isWholeLink(trimmed))
        return ClipCategory::link;
    return ClipCategory::text;
}

ClipCategory ClipCategories::detect(const ClipContent& content)
{
    // Without a default case, a compiler can warn here when a kind is added and not handled.
    switch (content.kind()) {
    case ClipContent::Kind::image:
        return ClipCategory::image;
    case ClipContent::Kind::svg:
        return ClipCategory::svg;
    case ClipContent::Kind::video:
        return ClipCategory::video;
    case ClipContent::Kind::file:
        return ClipCategory::file;
    case ClipContent::Kind::text:
        break;
    }
    return detectText(content.text());
}

}
