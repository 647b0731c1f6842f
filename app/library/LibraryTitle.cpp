/*
 * Gives a clip its words and symbols in the library from its content's kind first and, for texts
 * and SVGs, its category second. The measures are callbacks lent by the caller, and each may be
 * unset or answer nothing; the clip then gets an empty size, or a title without one.
 */
#include "app/library/LibraryTitle.h"
#include "app/cards/faces/CardLabels.h"
#include "core/cards/TextCardExcerpt.h"

namespace morvel {

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

QString text(std::string_view value) { return QString::fromUtf8(value); }

}

QString LibraryTitle::thumbnailKind(const ClipItem& item)
{
    switch (item.content.kind()) {
    case ClipContent::Kind::text:
        return QStringLiteral("text");
    case ClipContent::Kind::image:
        return QStringLiteral("picture");
    case ClipContent::Kind::svg:
        return item.category == ClipCategory::icon ? QStringLiteral("icon") : QStringLiteral("drawing");
    case ClipContent::Kind::video:
        return QStringLiteral("video");
    case ClipContent::Kind::file:
        return QStringLiteral("document");
    }
    // Reached only by a kind the cases do not name. Leaving out a default lets a compiler with
    // that warning on point to a kind added later.
    return {};
}

QString LibraryTitle::thumbnailSymbol(const ClipItem& item)
{
    switch (item.content.kind()) {
    case ClipContent::Kind::text:
        return CardLabels::categorySymbol(item.category);
    case ClipContent::Kind::image:
        return CardLabels::categorySymbol(ClipCategory::image);
    case ClipContent::Kind::svg:
        return item.category == ClipCategory::icon ? QString() : CardLabels::categorySymbol(ClipCategory::svg);
    default:
        return {};
    }
}

QString LibraryTitle::sizeText(const ClipItem& item, const CardLabels::Measures& measures)
{
    // Takes any of the measures, unset ones included, and turns a missing measure or a missing
    // answer into the same empty text.
    const auto measured = [&item](const auto& measure) {
        const auto size = measure ? measure(item.content.filename()) : std::nullopt;
        return size ? text(*size) : QString();
    };
    switch (item.content.kind()) {
    case ClipContent::Kind::text: {
        // Only a count of exactly 1 takes the singular, so an empty count reads "0 words".
        const int words = TextCardExcerpt::wordCount(item.content.text());
        return words == 1 ? QStringLiteral("1 word") : QStringLiteral("%1 words").arg(words);
    }
    case ClipContent::Kind::image:
        return measured(measures.pixelDimensions);
    case ClipContent::Kind::svg:
        return measured(measures.fileSize);
    case ClipContent::Kind::video:
        return measured(measures.videoDuration);
    case ClipContent::Kind::file:
        return measured(measures.documentFileSize);
    }
    return {};
}

QString LibraryTitle::title(const ClipItem& item, const PixelDimensions& pixelDimensions)
{
    const ClipDetails& details = item.details();
    switch (item.content.kind()) {
    case ClipContent::Kind::svg:
        return item.category == ClipCategory::icon ? QStringLiteral("Icon") : QStringLiteral("SVG");
    case ClipContent::Kind::video:
        return QStringLiteral("Video");
    case ClipContent::Kind::file:
        return text(item.content.originalName());
    case ClipContent::Kind::image: {
        // With a measure answering "800×600" the title is "Image · 800×600"; with no answer it is
        // plain "Image".
        const auto size = pixelDimensions ? pixelDimensions(item.content.filename()) : std::nullopt;
        return size ? QStringLiteral("Image") + separator + text(*size) : QStringLiteral("Image");
    }
    case ClipContent::Kind::text:
        break;
    }
    // Only texts get this far, as the other kinds have returned. A link without a fetched title
    // and a colour without a name fall back to the text itself.
    if (item.category == ClipCategory::link)
        return details.linkTitle ? text(*details.linkTitle) : text(item.content.text());
    if (item.category == ClipCategory::color)
        return details.colorName ? text(*details.colorName) + separator + text(item.content.text())
                                 : text(item.content.text());
    // Only an opening is taken, with 600 as the limit passed, so that a long text does not become
    // a title whole.
    return text(TextCardExcerpt::opening(item.content.text(), 600));
}

}
