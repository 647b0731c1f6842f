/*
 * Turns a clip into its database row and back. Both ways walk kClipColumns for the detail texts,
 * while the id, content, category, time, flags and reminder are handled by name, in the apply
 * methods going out and in convert coming back, so a change to one side needs its match in the
 * other.
 */
#include "app/store/ClipRecord.h"

#include "app/store/ClipColumns.h"

namespace morvel {

std::optional<std::string> ClipRecord::encodeReminder(const std::optional<ClipReminder>& reminder)
{
    if (!reminder)
        return std::nullopt;
    return reminder->encode();
}

ClipRecord ClipRecord::fromItem(const ClipItem& item)
{
    ClipRecord record;
    record.id = item.id.toString();
    record.apply(item);
    return record;
}

ClipRecord ClipRecord::fromItem(const ClipItem& item, std::string encodedContent)
{
    ClipRecord record;
    record.id = item.id.toString();
    record.applyDetails(item);
    record.contentData = std::move(encodedContent);
    return record;
}

void ClipRecord::apply(const ClipItem& item)
{
    contentData = item.content.encode();
    // The content just encoded carries the text itself, so a flag left from the row's earlier
    // state must not survive.
    textApart = false;
    applyDetails(item);
}

void ClipRecord::applyDetails(const ClipItem& item)
{
    categoryRaw = std::string(ClipCategories::toString(item.category));
    timestamp = item.timestamp;
    isPinned = item.isPinned;
    isSensitive = item.isSensitive;
    const ClipDetails& details = item.details();
    reminderData = encodeReminder(details.reminder);
    // std::get throws when a column with a detail names a member that is not an optional string,
    // so the table must pair them rightly.
    for (const ClipColumn& column : kClipColumns)
        if (column.detail)
            this->*std::get<std::optional<std::string> ClipRecord::*>(column.member) = details.*column.detail;
}

namespace {

template <class Record>
std::optional<ClipItem> convert(Record&& r)
{
    auto content = ClipContent::decode(r.contentData);
    if (!content)
        return std::nullopt;
    // An id that does not parse loses the clip, as undecodable content does.
    const auto id = Uuid::parse(r.id);
    if (!id)
        return std::nullopt;
    ClipItem item;
    item.id = *id;
    const auto category = ClipCategories::fromString(r.categoryRaw);
    // detect reads the content, so this comes before the content is moved into the item.
    item.category = category ? *category : ClipCategories::detect(*content);
    item.content = std::move(*content);
    item.timestamp = r.timestamp;
    item.isPinned = r.isPinned;
    item.isSensitive = r.isSensitive;
    ClipDetails details;
    if (r.reminderData)
        details.reminder = ClipReminder::decode(*r.reminderData);
    // Each pass forwards the record but moves out just the one string its column names, so later
    // passes still find theirs.
    for (const ClipColumn& column : kClipColumns)
        if (column.detail)
            details.*column.detail =
                std::forward<Record>(r).*std::get<std::optional<std::string> ClipRecord::*>(column.member);
    if (details != ClipDetails())
        item.setDetails(std::move(details));
    return item;
}

}

std::optional<ClipItem> ClipRecord::toItem() const& { return convert(*this); }

std::optional<ClipItem> ClipRecord::toItem() && { return convert(std::move(*this)); }

}
