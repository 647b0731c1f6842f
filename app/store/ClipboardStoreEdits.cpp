/*
 * Looks clips up by id and changes those already in the list. An edit finds its clip, gives up if
 * there is none, alters it in memory, publishes its place and then writes to the database.
 * updateText replaces the whole record, because category, tag and colour follow from the text; the
 * other edits write only their own columns.
 */
#include "app/store/ClipboardStore.h"
#include "app/store/TextPages.h"

#include "core/base/UnicodeText.h"
#include "core/store/ClipTags.h"
#include "core/colours/ColorNamer.h"
#include "core/secrets/SensitiveDataDetector.h"
#include "core/store/TextSummaryPolicy.h"
#include "core/search/TextTagClassifier.h"

namespace morvel {

using Column = ClipDatabase::Column;

// The pointer leads into items_ and holds only until the list changes. place may be null and is
// written only when the clip is found.
const ClipItem* ClipboardStore::clip(const Uuid& id, std::size_t* place) const
{
    const auto found = places_.find(items_, id);
    if (!found)
        return nullptr;
    if (place)
        *place = *found;
    return &items_[*found];
}

// The const_cast is sound because find is a non-const member, so the list it reaches is not const.
ClipItem* ClipboardStore::find(const Uuid& id, std::size_t* place) { return const_cast<ClipItem*>(clip(id, place)); }

// Insert through here and not on items_ directly, so that places_ hears of the new position.
void ClipboardStore::insertItem(ClipList::const_iterator where, ClipItem item)
{
    const auto at = items_.insert(where, std::move(item));
    places_.inserted(items_, static_cast<std::size_t>(at - items_.begin()));
}

bool ClipboardStore::updateRecord(const Uuid& id, ClipDatabase::Changes changes)
{
    return database_->update(id.toString(), std::move(changes));
}

// Ignores clips that are not text and a text equal to the present one. Everything derived from the
// old text is worked out again or dropped.
void ClipboardStore::updateText(const Uuid& id, const std::string& text)
{
    std::size_t place = 0;
    ClipItem* item = find(id, &place);
    if (!item || !item->content.isText() || item->content.text() == text)
        return;
    // Must come before the content changes, since the index entry is removed by means of the old
    // text.
    unindexText(*item);
    item->content = ClipContent::makeText(textPages_->hold(text));
    indexText(*item);
    item->category = ClipCategories::detectText(text);
    item->isSensitive = SensitiveDataDetector::detect(text).has_value();
    ClipDetails& details = item->editDetails();
    // The rich versions and the summary belong to the old text; kept, they would bring it back
    // beside the new one.
    details.rtfData.reset();
    details.htmlData.reset();
    details.summary.reset();
    details.smartTag = TextTagClassifier::classify(text);
    if (item->category == ClipCategory::color) {
        details.colorName = ColorNamer::name(text);
        details.colorFamily = ColorNamer::family(text);
    } else {
        // A colour edited into an ordinary sentence must not keep its old colour name and family.
        details.colorName.reset();
        details.colorFamily.reset();
    }
    // Copied before publishing, so the record does not depend on a pointer into items_ after
    // listeners have run.
    const ClipItem changed = *item;
    publishItems({ListJournal::changed(place)});
    if (database_->contains(id.toString()))
        database_->insert(ClipRecord::fromItem(changed));
    save();
}

// A note is trimmed and a blank one counts as none: "  hi " is stored as "hi", and "   " clears
// the note. Comparing after that means a change in outer spaces alone writes nothing.
void ClipboardStore::setNote(const std::optional<std::string>& note, const Uuid& id)
{
    std::size_t place = 0;
    ClipItem* item = find(id, &place);
    if (!item)
        return;
    std::optional<std::string> normalized;
    if (note) {
        const auto trimmed = UnicodeText::trimmed(*note);
        if (!trimmed.empty())
            normalized = std::string(trimmed);
    }
    if (normalized == item->details().note)
        return;
    item->editDetails().note = normalized;
    indexForDesktopSearch(*item);
    publishItems({ListJournal::changed(place)});
    updateRecord(id, {{Column::note, ClipDatabase::optional(normalized)}});
    save();
}

void ClipboardStore::setOwnTags(const std::optional<std::string>& tags, const Uuid& id)
{
    std::size_t place = 0;
    ClipItem* item = find(id, &place);
    if (!item)
        return;
    const auto normalized = ClipTags::normalized(tags);
    // Compared in normalised form, so tags that differ only in what normalising evens out cause no
    // write.
    if (normalized == item->details().ownTags)
        return;
    item->editDetails().ownTags = normalized;
    indexForDesktopSearch(*item);
    publishItems({ListJournal::changed(place)});
    updateRecord(id, {{Column::ownTags, ClipDatabase::optional(normalized)}});
    save();
}

// A blank name is ignored, so a tag cannot be cleared this way.
void ClipboardStore::renameTag(const std::string& name, const Uuid& id)
{
    const std::string trimmed(UnicodeText::trimmed(name));
    if (trimmed.empty())
        return;
    std::size_t place = 0;
    ClipItem* item = find(id, &place);
    if (!item)
        return;
    ClipDetails& details = item->editDetails();
    details.smartTag = trimmed;
    // Whether a text gets a summary depends on its tag too, so a new tag can make the present
    // summary unwanted.
    if (item->content.isText() && !TextSummaryPolicy::shouldGenerateSummary(item->content.text(), trimmed))
        details.summary.reset();
    const auto summary = item->details().summary;
    publishItems({ListJournal::changed(place)});
    updateRecord(id, {{Column::smartTag, trimmed}, {Column::summary, ClipDatabase::optional(summary)}});
    save();
}

void ClipboardStore::applySourceSite(const Uuid& id, const std::string& url, const std::optional<std::string>& siteName)
{
    std::size_t place = 0;
    ClipItem* item = find(id, &place);
    if (!item)
        return;
    ClipDetails& details = item->editDetails();
    details.sourceURL = url;
    details.sourceSiteName = siteName;
    publishItems({ListJournal::changed(place)});
    // Saves only if the record was updated.
    if (updateRecord(id, {{Column::sourceURL, url}, {Column::sourceSiteName, ClipDatabase::optional(siteName)}}))
        save();
}

void ClipboardStore::setSensitive(bool sensitive, const Uuid& id)
{
    std::size_t place = 0;
    ClipItem* item = find(id, &place);
    if (!item || item->isSensitive == sensitive)
        return;
    item->isSensitive = sensitive;
    indexForDesktopSearch(*item);
    publishItems({ListJournal::changed(place)});
    updateRecord(id, {{Column::isSensitive, sensitive}});
    save();
    // A clip that was just unmarked may now have its link metadata fetched. It is passed by id, as
    // item may no longer be valid after publishing.
    if (!sensitive)
        fetchLinkMetadataIfNeeded(id);
}

// Runs for colour clips that lack the name or the family, and works out both again. If neither can
// be found, nothing is written.
void ClipboardStore::backfillColorNameIfNeeded(const Uuid& id)
{
    std::size_t place = 0;
    ClipItem* item = find(id, &place);
    if (!item || item->category != ClipCategory::color || (item->details().colorName && item->details().colorFamily)
        || !item->content.isText())
        return;
    const auto name = ColorNamer::name(item->content.text());
    const auto family = ColorNamer::family(item->content.text());
    if (!name && !family)
        return;
    ClipDetails& details = item->editDetails();
    details.colorName = name;
    details.colorFamily = family;
    publishItems({ListJournal::changed(place)});
    if (updateRecord(id, {{Column::colorName, ClipDatabase::optional(name)},
                          {Column::colorFamily, ClipDatabase::optional(family)}}))
        save();
}

void ClipboardStore::setReminder(const std::optional<ClipReminder>& reminder, const Uuid& id)
{
    // Counted before the lookup, so setting a reminder marks the tip as used even if the clip is
    // gone or already has that reminder. Removing one does not count.
    if (reminder && services_.tipUsed)
        services_.tipUsed(HelperTip::reminders);
    std::size_t place = 0;
    ClipItem* item = find(id, &place);
    if (!item || item->details().reminder == reminder)
        return;
    item->editDetails().reminder = reminder;
    publishItems({ListJournal::changed(place)});
    updateRecord(id, {{Column::reminderData, ClipDatabase::optional(ClipRecord::encodeReminder(reminder))}});
    save();
}

}
