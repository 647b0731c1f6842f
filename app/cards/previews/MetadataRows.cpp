/*
 * Builds the details list by appending, so the order of the statements is the order of the rows on
 * screen. Values come from the clip's details, from its formatted time and from measure functions
 * that are asked by file name. Hiding affects two rows: a link's URL is masked and the source URL
 * is left out.
 */
#include "app/cards/previews/MetadataRows.h"

#include "core/base/DateFormat.h"

namespace morvel {

namespace {
QString q(std::string_view text) { return QString::fromUtf8(text); }
}

std::vector<MetadataRows::Row> MetadataRows::build(const ClipItem& item, bool isHidden,
                                                   const CardLabels::Measures& measures, const Calendar& calendar,
                                                   const std::string& locale)
{
    std::vector<Row> rows;
    // Makes a read-only row; the placeholder and the text below stay empty because they belong to
    // editable rows.
    auto add = [&](const char* label, const QString& value) {
        rows.push_back({QLatin1String(label), value, false, {}, {}});
    };
    auto optional = [&](const char* label, const HeapOptional<std::string>& value) {
        if (value)
            add(label, q(*value));
    };
    // Note and tags are added even without a value, since the user needs a field to type the first
    // one into.
    rows.push_back({QStringLiteral("Note"), item.details().note ? q(*item.details().note) : QString(), true,
                    QStringLiteral("Add a note\u2026"), QString()});
    // The image tags go under the field and not into its value, so editing the user's own tags
    // does not take them in.
    rows.push_back({QStringLiteral("Tags"), item.details().ownTags ? q(*item.details().ownTags) : QString(), true,
                    QStringLiteral("Add your own tags\u2026"),
                    item.details().imageTags ? q(*item.details().imageTags) : QString()});

    if (item.category == ClipCategory::link) {
        optional("Title", item.details().linkTitle);
        optional("Description", item.details().linkDescription);
        optional("Site", item.details().linkSiteName);
        // The mask is 16 bullets whatever the URL, so its length tells nothing about the hidden
        // text.
        if (item.content.isText())
            add("URL", isHidden ? QString(16, QChar(0x2022)) : q(item.content.text()));
    }
    optional("Color family", item.details().colorFamily);
    optional("Color name", item.details().colorName);
    optional("Smart tag", item.details().smartTag);
    optional("Summary", item.details().summary);
    optional("Source", item.details().sourceApp);
    optional("Copied from", item.details().sourceSiteName);
    if (!isHidden)
        optional("Source URL", item.details().sourceURL);
    add("Copied", q(DateFormat::styled(item.timestamp, DateFormat::Style::mediumStyle, DateFormat::Style::shortStyle,
                                       calendar, locale)));
    add("Type", CardLabels::categoryTitle(item.category));
    optional("Format", item.details().imageFormat);

    const std::string& name = item.content.filename();
    // A row is left out in two cases: the caller supplied no such measure function, or the
    // function returned no value for this file name.
    auto measured = [&](const char* label, const auto& function) {
        if (!function)
            return;
        if (const auto value = function(name))
            add(label, q(*value));
    };
    if (item.content.kind() == ClipContent::Kind::image)
        measured("Dimensions", measures.pixelDimensions);
    if (item.content.kind() == ClipContent::Kind::video)
        measured("Duration", measures.videoDuration);
    // Videos and documents have size measures of their own, while pictures and SVG drawings share
    // one. A text clip gets no size row.
    switch (item.content.kind()) {
    case ClipContent::Kind::image:
    case ClipContent::Kind::svg:
        measured("Size", measures.fileSize);
        break;
    case ClipContent::Kind::video:
        measured("Size", measures.videoFileSize);
        break;
    case ClipContent::Kind::file:
        measured("Size", measures.documentFileSize);
        break;
    case ClipContent::Kind::text:
        break;
    }
    optional("Pinboard", item.details().pinboardName);
    if (item.isPinned)
        add("Pinned", QStringLiteral("Yes"));
    // The plain-text paste is a Shift-click on Linux.
    if (item.hasRichText())
        add("Rich text", QStringLiteral("Shift-click for plain"));
    return rows;
}

}
