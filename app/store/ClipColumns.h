/*
 * Ties each SQLite column after the id to its SQL type, its field in a record and, for many
 * columns, its field in a clip, in one table fixed at compile time. Code that uses the table loops
 * over the entries and visits the member variant, so the C++ type of a field picks how it is bound
 * and read. An entry's position carries meaning: it stands for the column's enum value and also
 * gives its parameter number and its place in a result row. The check at the end stops the build
 * when the table and the enum disagree.
 */
#pragma once
#include "app/store/ClipDatabase.h"
#include "app/store/ClipDetails.h"
#include "app/store/ClipRecord.h"

#include <variant>

namespace morvel {

// The one description of the clip table: every column after `id`, in the order of
// ClipDatabase::Column. The schema, the statements, the bound values, the reading of a row and the
// conversion between a record and a clip all come from it.
struct ClipColumn {
    // The SQL type also decides how a string is bound and read: text and blob both live in a
    // std::string, and this tells them apart.
    enum class Storage { text, blob, real, integer };
    // Where the value lives in a record: a required text or bytes, an optional one, a time or a flag.
    using Member = std::variant<std::string ClipRecord::*, std::optional<std::string> ClipRecord::*,
                                Instant ClipRecord::*, bool ClipRecord::*>;

    // Has to equal the entry's own index, as the lookup by column is a plain array access.
    ClipDatabase::Column column;
    // The name in the file, which may differ from the enum's: sourceAppID is stored as
    // "sourceBundleID". Changing a name here makes older files gain a new, empty column instead of
    // finding their old one.
    const char* name;
    Storage storage;
    // SQLite refuses to add a NOT NULL column to an existing table without a default, so a
    // required column added later needs defaultValue too, as isSensitive and textApart have.
    bool required;  // NOT NULL
    Member member;
    // Where a clip keeps a plain optional text (most columns); null for the others, which
    // ClipRecord converts itself.
    HeapOptional<std::string> ClipDetails::*detail;
    // SQL text placed as it stands after DEFAULT, so a string value would need its own quotes.
    // Null leaves the clause out.
    const char* defaultValue = nullptr;
};

// A new column goes in at the same position as in the enum. Older files get it at the end of their
// table instead, which does no harm because the statements name their columns.
inline constexpr ClipColumn kClipColumns[] = {
    {ClipDatabase::Column::contentData, "contentData", ClipColumn::Storage::blob, true, &ClipRecord::contentData,
     nullptr},
    {ClipDatabase::Column::categoryRaw, "categoryRaw", ClipColumn::Storage::text, true, &ClipRecord::categoryRaw,
     nullptr},
    {ClipDatabase::Column::timestamp, "timestamp", ClipColumn::Storage::real, true, &ClipRecord::timestamp, nullptr},
    {ClipDatabase::Column::sourceApp, "sourceApp", ClipColumn::Storage::text, false, &ClipRecord::sourceApp,
     &ClipDetails::sourceApp},
    {ClipDatabase::Column::sourceAppID, "sourceBundleID", ClipColumn::Storage::text, false, &ClipRecord::sourceAppID,
     &ClipDetails::sourceAppID},
    {ClipDatabase::Column::isPinned, "isPinned", ClipColumn::Storage::integer, true, &ClipRecord::isPinned, nullptr},
    {ClipDatabase::Column::pinboardName, "pinboardName", ClipColumn::Storage::text, false, &ClipRecord::pinboardName,
     &ClipDetails::pinboardName},
    {ClipDatabase::Column::rtfData, "rtfData", ClipColumn::Storage::blob, false, &ClipRecord::rtfData,
     &ClipDetails::rtfData},
    {ClipDatabase::Column::smartTag, "smartTag", ClipColumn::Storage::text, false, &ClipRecord::smartTag,
     &ClipDetails::smartTag},
    {ClipDatabase::Column::summary, "summary", ClipColumn::Storage::text, false, &ClipRecord::summary,
     &ClipDetails::summary},
    {ClipDatabase::Column::linkTitle, "linkTitle", ClipColumn::Storage::text, false, &ClipRecord::linkTitle,
     &ClipDetails::linkTitle},
    {ClipDatabase::Column::linkDescription, "linkDescription", ClipColumn::Storage::text, false,
     &ClipRecord::linkDescription, &ClipDetails::linkDescription},
    {ClipDatabase::Column::linkSiteName, "linkSiteName", ClipColumn::Storage::text, false, &ClipRecord::linkSiteName,
     &ClipDetails::linkSiteName},
    {ClipDatabase::Column::linkImageFilename, "linkImageFilename", ClipColumn::Storage::text, false,
     &ClipRecord::linkImageFilename, &ClipDetails::linkImageFilename},
    {ClipDatabase::Column::linkIconFilename, "linkIconFilename", ClipColumn::Storage::text, false,
     &ClipRecord::linkIconFilename, &ClipDetails::linkIconFilename},
    {ClipDatabase::Column::imageTags, "imageTags", ClipColumn::Storage::text, false, &ClipRecord::imageTags,
     &ClipDetails::imageTags},
    {ClipDatabase::Column::imageOCRText, "imageOCRText", ClipColumn::Storage::text, false, &ClipRecord::imageOCRText,
     &ClipDetails::imageOCRText},
    {ClipDatabase::Column::imageFormat, "imageFormat", ClipColumn::Storage::text, false, &ClipRecord::imageFormat,
     &ClipDetails::imageFormat},
    {ClipDatabase::Column::colorName, "colorName", ClipColumn::Storage::text, false, &ClipRecord::colorName,
     &ClipDetails::colorName},
    {ClipDatabase::Column::colorFamily, "colorFamily", ClipColumn::Storage::text, false, &ClipRecord::colorFamily,
     &ClipDetails::colorFamily},
    {ClipDatabase::Column::sourceURL, "sourceURL", ClipColumn::Storage::text, false, &ClipRecord::sourceURL,
     &ClipDetails::sourceURL},
    {ClipDatabase::Column::sourceSiteName, "sourceSiteName", ClipColumn::Storage::text, false,
     &ClipRecord::sourceSiteName, &ClipDetails::sourceSiteName},
    {ClipDatabase::Column::isSensitive, "isSensitive", ClipColumn::Storage::integer, true, &ClipRecord::isSensitive,
     nullptr, "0"},
    {ClipDatabase::Column::note, "note", ClipColumn::Storage::text, false, &ClipRecord::note, &ClipDetails::note},
    {ClipDatabase::Column::figmaArchive, "figmaArchive", ClipColumn::Storage::text, false, &ClipRecord::figmaArchive,
     &ClipDetails::figmaArchive},
    {ClipDatabase::Column::reminderData, "reminderData", ClipColumn::Storage::blob, false, &ClipRecord::reminderData,
     nullptr},
    {ClipDatabase::Column::ownTags, "ownTags", ClipColumn::Storage::text, false, &ClipRecord::ownTags,
     &ClipDetails::ownTags},
    {ClipDatabase::Column::htmlData, "htmlData", ClipColumn::Storage::blob, false, &ClipRecord::htmlData,
     &ClipDetails::htmlData},
    {ClipDatabase::Column::textApart, "textApart", ClipColumn::Storage::integer, true, &ClipRecord::textApart, nullptr,
     "0"},
    {ClipDatabase::Column::pixelSize, "pixelSize", ClipColumn::Storage::text, false, &ClipRecord::pixelSize,
     &ClipDetails::pixelSize},
};

// Compares each entry's column with its index. Two swapped entries would otherwise still compile,
// and a lookup by column would give the wrong name and type.
constexpr bool clipColumnsInOrder()
{
    for (std::size_t i = 0; i < std::size(kClipColumns); ++i)
        if (kClipColumns[i].column != static_cast<ClipDatabase::Column>(i))
            return false;
    return true;
}
// The size is checked as well because a table with its last entry missing is still in order.
static_assert(clipColumnsInOrder() && std::size(kClipColumns) == ClipDatabase::columnCount);

}
