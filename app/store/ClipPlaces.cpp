/*
 * Finds a clip's position in the history by its id without storing positions, which insertions
 * would shift. Each clip carries a serial that falls from the front of the list to the back; the
 * table maps a tag of the id to that serial, and a binary search over the list turns the serial
 * into a position. A new clip takes a serial from the gap beside its neighbours, and when none
 * fits the whole list is renumbered. Serial 0 means not numbered, and a zero entry is a free slot.
 */
#include "app/store/ClipPlaces.h"

#include <algorithm>
#include <cstring>

namespace morvel {

namespace {
constexpr std::uint32_t middle = 1U << 31;
constexpr std::uint32_t tagOfEntry(std::uint64_t entry) { return static_cast<std::uint32_t>(entry >> 32); }
constexpr std::uint32_t serialOfEntry(std::uint64_t entry) { return static_cast<std::uint32_t>(entry); }
// Slots for this many entries: about two thirds full, grown again past seven eighths.
std::size_t slotsFor(std::size_t entries) { return entries + entries / 2 + 16; }
}

std::uint32_t ClipPlaces::tagOf(const Uuid& id)
{
    // Ids need not be random (a peer's, a test's): both halves are mixed in.
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::memcpy(&low, id.bytes.data(), sizeof low);
    std::memcpy(&high, id.bytes.data() + sizeof low, sizeof high);
    std::uint64_t hash = (low * 0x9E3779B97F4A7C15ULL) ^ high;
    hash ^= hash >> 32;
    hash *= 0xD6E8FEB86659FD93ULL;
    hash ^= hash >> 32;
    return static_cast<std::uint32_t>(hash);
}

std::size_t ClipPlaces::home(std::uint32_t tag) const
{
    // Scales the tag to the table's length, so the length need not be a power of two: tag
    // 0x80000000 in 100 slots gives slot 50.
    return static_cast<std::size_t>((static_cast<std::uint64_t>(tag) * table_.size()) >> 32);
}

std::optional<std::size_t> ClipPlaces::placeOf(const ClipList& items, std::uint32_t serial) const
{
    const auto it = std::lower_bound(items.begin(), items.end(), serial,
                                     [](const ClipItem& item, std::uint32_t wanted) { return item.serial_ > wanted; });
    if (it == items.end() || it->serial_ != serial)
        return std::nullopt;
    return static_cast<std::size_t>(it - items.begin());
}

std::optional<std::size_t> ClipPlaces::find(const ClipList& items, const Uuid& id) const
{
    if (table_.empty())
        return std::nullopt;
    const std::uint32_t tag = tagOf(id);
    // The search ends because reserve() leaves at least an eighth of the slots free.
    for (std::size_t slot = home(tag);; slot = slot + 1 == table_.size() ? 0 : slot + 1) {
        const std::uint64_t entry = table_[slot];
        if (entry == 0)
            return std::nullopt;
        if (tagOfEntry(entry) != tag)
            continue;
        // Different ids can share a tag, so the clip's own id decides.
        if (const auto place = placeOf(items, serialOfEntry(entry)); place && items[*place].id == id)
            return place;
    }
}

void ClipPlaces::add(std::uint32_t tag, std::uint32_t serial)
{
    std::size_t slot = home(tag);
    while (table_[slot] != 0)
        slot = slot + 1 == table_.size() ? 0 : slot + 1;
    // The serial is not 0, so the entry cannot pass for a free slot even when the tag is 0.
    table_[slot] = static_cast<std::uint64_t>(tag) << 32 | serial;
    ++count_;
}

void ClipPlaces::drop(std::uint32_t tag, std::uint32_t serial)
{
    if (table_.empty() || serial == 0)
        return;
    const std::uint64_t wanted = static_cast<std::uint64_t>(tag) << 32 | serial;
    const std::size_t size = table_.size();
    std::size_t slot = home(tag);
    while (table_[slot] != wanted) {
        if (table_[slot] == 0)
            return;
        slot = slot + 1 == size ? 0 : slot + 1;
    }
    // The entries after it that would no longer be found past the gap move back into it.
    std::size_t gap = slot;
    for (std::size_t next = gap + 1 == size ? 0 : gap + 1; table_[next] != 0; next = next + 1 == size ? 0 : next + 1) {
        const std::size_t wants = home(tagOfEntry(table_[next]));
        // With the gap at 5 and an entry at 7, a home of 6 or 7 stays and 5 moves back. Across the
        // table's end, with the gap at 98 and an entry at 1 of 100 slots, homes 99, 0 and 1 stay.
        const bool staysPut = gap <= next ? (gap < wants && wants <= next) : (gap < wants || wants <= next);
        if (staysPut)
            continue;
        table_[gap] = table_[next];
        gap = next;
    }
    table_[gap] = 0;
    --count_;
}

void ClipPlaces::reserve(std::size_t entries)
{
    // A table made for 100 entries has 166 slots, which do until the 146th entry.
    if (entries * 8 <= table_.size() * 7)
        return;
    rehash(slotsFor(entries));
}

void ClipPlaces::rehash(std::size_t length)
{
    std::vector<std::uint64_t> entries;
    entries.reserve(count_);
    for (const std::uint64_t entry : table_)
        if (entry != 0)
            entries.push_back(entry);
    table_.assign(length, 0);
    table_.shrink_to_fit();
    count_ = 0;
    for (const std::uint64_t entry : entries)
        add(tagOfEntry(entry), serialOfEntry(entry));
}

void ClipPlaces::inserted(ClipList& items, std::size_t place)
{
    ClipItem& item = items[place];
    const std::uint32_t tag = tagOf(item.id);
    // A clip that is already numbered gives up its old entry, or the table would hold two for it.
    drop(tag, item.serial_);
    const std::uint32_t above = place > 0 ? items[place - 1].serial_ : 0;
    const std::uint32_t below = place + 1 < items.size() ? items[place + 1].serial_ : 0;
    // Between neighbours 100 and 90 the serial is 95; between 100 and 99 nothing fits. The bounds
    // at the ends keep the sum from overflowing and the difference from reaching 0.
    std::uint32_t serial = 0;
    if (!above && !below)
        serial = middle;
    else if (!above && below <= UINT32_MAX - step_)
        serial = below + step_;
    else if (!below && above > step_)
        serial = above - step_;
    else if (above && below && above - below >= 2)
        serial = below + (above - below) / 2;
    if (!serial) {
        // The new clip is in the list already, so it gets its serial and entry here too.
        renumber(items);
        return;
    }
    item.serial_ = serial;
    reserve(count_ + 1);
    add(tag, serial);
}

void ClipPlaces::appended(ClipList& items, std::size_t from)
{
    reserve(count_ + (items.size() - from));
    for (std::size_t place = from; place < items.size(); ++place) {
        ClipItem& item = items[place];
        const std::uint32_t above = place > 0 ? items[place - 1].serial_ : 0;
        if (above && above <= step_) {
            renumber(items);
            return;
        }
        item.serial_ = above ? above - step_ : middle;
        add(tagOf(item.id), item.serial_);
    }
}

// The id and serial must still be those the clip was entered under. With 249 entries left in 1000
// slots, the table shrinks to 389.
void ClipPlaces::removing(const ClipItem& item)
{
    drop(tagOf(item.id), item.serial_);
    // A history cut down gives back the table's room.
    if (table_.size() > 64 && count_ * 4 < table_.size())
        rehash(slotsFor(count_));
}

void ClipPlaces::renumber(ClipList& items)
{
    // The list spans half the serials, in the middle: room for as many clips again at either end.
    const std::uint64_t clips = items.size();
    step_ = static_cast<std::uint32_t>(std::clamp<std::uint64_t>((1ULL << 31) / (clips + 1), 1, maxStep));
    // Three clips with a step of 10 get middle + 15, middle + 5 and middle - 5.
    auto serial = static_cast<std::uint32_t>(middle + clips * step_ / 2);
    table_.assign(slotsFor(items.size()), 0);
    table_.shrink_to_fit();
    count_ = 0;
    for (ClipItem& item : items) {
        item.serial_ = serial;
        add(tagOf(item.id), serial);
        serial -= step_;
    }
}

void ClipPlaces::clear()
{
    // The clips' own serials stay as they are, but no entry leads to them any more.
    table_ = {};
    count_ = 0;
    step_ = maxStep;
}

}
