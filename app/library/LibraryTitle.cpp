#include "app/library/LibraryTitle.h"
#include "core/base/UnicodeText.h"
#include "core/cards/TextCardExcerpt.h"

namespace morvel {

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

QString text(const std::string& value) { return QString::fromStdString(value); }

// The last extension of a file name, upper-cased; nothing for a name without one (a dot file, a
// name ending in a dot).
std::optional<std::string> extension(const std::string& name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return std::nullopt;
    return UnicodeText::uppercased(std::string_view(name).substr(dot + 1));
}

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
        const auto size = pixelDimensions ? pixelDimensions(item.content.filename()) : std::nullopt;
        return size ? QStringLiteral("Image") + separator + text(*size) : QStringLiteral("Image");
    }
    case ClipContent::Kind::text:
        break;
    }
    if (item.category == ClipCategory::link)
        return details.linkTitle ? text(*details.linkTitle) : text(item.content.text());
    if (item.category == ClipCategory::color)
        return details.colorName ? text(*details.colorName) + separator + text(item.content.text())
                                 : text(item.content.text());
    return text(TextCardExcerpt::opening(item.content.text(), 600));
}

QString LibraryTitle::typeLabel(const ClipItem& item)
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
        if (item.content.kind() != ClipContent::Kind::file)
            return QStringLiteral("File");
        const auto upper = extension(item.content.originalName());
        return upper ? text(*upper) : QStringLiteral("File");
    }
    case ClipCategory::text:
    case ClipCategory::all:
        break;
    }
    const auto& tag = item.details().smartTag;
    return tag && *tag != "Note" ? text(*tag) : QStringLiteral("Text");
}

}
