/*
 * Builds the short texts and the pill colour for a card from its clip, its skin and measuring
 * functions supplied by the caller. The pill's label starts from a word count where one applies
 * and otherwise falls back to the type label. Its tooltip starts from the measurements and falls
 * back to the source application. Nothing is kept between calls, so a changed clip or measurement
 * shows only when the caller asks again.
 */
#include "app/cards/faces/CardLabels.h"

#include "app/store/PayloadFiles.h"
#include "core/base/UnicodeText.h"
#include "core/cards/TextCardExcerpt.h"

#include <QStringList>
#include <array>

namespace morvel {

namespace {

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

struct CategoryLabel {
    ClipCategory category;
    const char* title;
    const char* symbol;
};

// Every category's title and symbol, for the cards, the inspector and the popup alike.
constexpr std::array<CategoryLabel, 9> categoryLabels{{
    {ClipCategory::all, "All", "tray.full"},
    {ClipCategory::link, "Links", "link"},
    {ClipCategory::color, "Colors", "paintpalette"},
    {ClipCategory::image, "Images", "photo"},
    {ClipCategory::svg, "SVG", "chevron.left.forwardslash.chevron.right"},
    {ClipCategory::icon, "Icons", "app.dashed"},
    {ClipCategory::video, "Videos", "film"},
    {ClipCategory::file, "Documents", "doc.richtext"},
    {ClipCategory::text, "Text", "doc.text"},
}};

// Looks the category up by value, so the order of the rows is free except for the last one.
const CategoryLabel& categoryLabel(ClipCategory category)
{
    for (const CategoryLabel& label : categoryLabels)
        if (label.category == category)
            return label;
    // A category without a row gets the last entry, so Text has to stay at the end of the table.
    return categoryLabels.back();
}

}

QString CardLabels::typeLabel(const ClipItem& item)
{
    switch (item.category) {
    case ClipCategory::link:
        return QStringLiteral("Link");
    case ClipCategory::color:
        return QStringLiteral("Color");
    case ClipCategory::image:
        return QStringLiteral("Image");
    case ClipCategory::svg:
        return QStringLiteral("SVG");
    case ClipCategory::icon:
        return QStringLiteral("Icon");
    case ClipCategory::video:
        return QStringLiteral("Video");
    case ClipCategory::file: {
        // The category and the content kind are separate facts. Only content that really is a file
        // is asked for an original name; anything else gets the general word.
        if (item.content.kind() != ClipContent::Kind::file)
            return QStringLiteral("File");
        // The extension itself becomes the label, so "pdf" shows as "PDF"; a name without one
        // shows as "File".
        const std::string extension = PayloadFiles::extension(item.content.originalName());
        return extension.empty() ? QStringLiteral("File") : fromStd(UnicodeText::uppercased(extension));
    }
    case ClipCategory::text:
    case ClipCategory::all:
        break;
    }
    // "Note" is treated as no tag at all, so such a clip reads "Text", while any other tag is
    // shown as it stands.
    const auto& tag = item.details().smartTag;
    return tag && *tag != "Note" ? fromStd(*tag) : QStringLiteral("Text");
}

bool CardLabels::pillCountsWords(const ClipItem& item)
{
    // This has to agree with the tag test at the end of typeLabel. If a real tag passed here, the
    // word count would take its place on the pill.
    const bool untaggedText = (item.category == ClipCategory::text || item.category == ClipCategory::all)
                              && (!item.details().smartTag || *item.details().smartTag == "Note");
    // The content must be text as well, since typePillLabel goes on to read it for the count.
    return untaggedText && item.content.kind() == ClipContent::Kind::text;
}

QString CardLabels::typePillLabel(const ClipItem& item, const std::string& locale, std::optional<int> words)
{
    // The pill alone writes "link" in lower case, and counts the words of a long untagged text.
    if (item.category == ClipCategory::link)
        return QStringLiteral("link");
    if (pillCountsWords(item)) {
        // A count already known spares measuring the text again. Either helper may return nothing,
        // and the pill then shows the type label.
        const auto label = words ? TextCardExcerpt::wordsLabel(*words, locale)
                                 : TextCardExcerpt::lengthLabel(item.content.text(), locale);
        if (label)
            return fromStd(*label);
    }
    return typeLabel(item);
}

std::optional<QString> CardLabels::metaText(const ClipItem& item, const Measures& measures)
{
    const std::string& name = item.content.filename();
    QStringList parts;
    // Skips a measurement whose function is unset or returns nothing, so no stray separator is
    // left: an unknown duration beside a size of "2 MB" gives just "2 MB".
    auto add = [&](const auto& function) {
        if (!function)
            return;
        if (const auto part = function(name))
            parts << fromStd(*part);
    };
    switch (item.content.kind()) {
    case ClipContent::Kind::text:
        return std::nullopt;
    case ClipContent::Kind::image:
        add(measures.pixelDimensions);
        add(measures.fileSize);
        break;
    case ClipContent::Kind::svg:
        // With no size there is nothing to say of an SVG, and returning no value lets pillTooltip
        // go on to the source application.
        if (!measures.fileSize)
            return std::nullopt;
        if (const auto size = measures.fileSize(name))
            return fromStd(*size);
        return std::nullopt;
    case ClipContent::Kind::video:
        add(measures.videoDuration);
        add(measures.videoFileSize);
        break;
    case ClipContent::Kind::file:
        // Page counts arrive as a number, unlike the other measurements, so the words are added
        // here: 1 gives "1 page", 3 gives "3 pages".
        if (measures.pageCount)
            if (const auto pages = measures.pageCount(name))
                parts << QStringLiteral("%1 page%2").arg(*pages).arg(*pages == 1 ? "" : "s");
        add(measures.documentFileSize);
        break;
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString CardLabels::pillTooltip(const ClipItem& item, const Measures& measures)
{
    if (const auto meta = metaText(item, measures))
        return *meta;
    return item.details().sourceApp ? fromStd(*item.details().sourceApp) : QString();
}

QColor CardLabels::pillFill(Skin skin, bool darkCards)
{
    // Black at 55 % over a white card leaves a grey on which white reads at 4.7:1. White at 30 %
    // suits the dark cards; the picnic cards let the cloth's white checks through, so 20 % there.
    if (!darkCards)
        return QColor::fromRgbF(0, 0, 0, 0.55f);
    // White lightens a dark card, so a higher opacity costs the white words contrast. Over pure
    // black, 0.3 leaves about 8.5:1 and 0.2 about 12.6:1; a lighter card beneath lowers both.
    return QColor::fromRgbF(1, 1, 1, skin == Skin::picnic ? 0.2f : 0.3f);
}

QString CardLabels::categorySymbol(ClipCategory category) { return QString::fromUtf8(categoryLabel(category).symbol); }

QString CardLabels::categoryTitle(ClipCategory category) { return QString::fromUtf8(categoryLabel(category).title); }

// Shift-click is mentioned only when there is formatting to leave out.
QString CardLabels::defaultClickHint(bool hasRichText)
{
    // The plain-text click is Shift-click on Linux.
    return hasRichText ? QStringLiteral("Click to paste \u00B7 Shift-click for plain text")
                       : QStringLiteral("Click to paste");
}

}
