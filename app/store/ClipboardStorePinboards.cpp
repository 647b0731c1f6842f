/*
 * Manages the pinboards: their names, order and metadata, the clips filed on them, and the board
 * that new captures are routed to. The name list and the metadata live in the defaults, while each
 * clip's board is stored in its database record. Changes therefore go two ways: savePinboards
 * writes the list, and updatePinboardRecord followed by saveDirectly writes the clips. In rename
 * and delete the list is changed first, because the later steps check names against it. The counts
 * at the end are computed from the clips on each call.
 */
#include "app/store/ClipboardStore.h"

#include "app/defaults/AppDefaults.h"
#include "core/base/UnicodeText.h"
#include "core/store/HistoryClearPolicy.h"
#include "core/popup/StripOrder.h"

namespace morvel {

namespace {
bool holds(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}
}

void ClipboardStore::savePinboards()
{
    services_.defaults.set(pinboardsKey, pinboards_);
    reconcilePinboardMeta();
    // Also when reconciling changed nothing: sync sets a meta entry itself before saving.
    services_.defaults.setData(pinboardMetaKey, QByteArray::fromStdString(PinboardMeta::encode(pinboardMeta_)));
}

// Replaces the list in memory and announces it; nothing is written to the defaults until
// savePinboards is called.
void ClipboardStore::setPinboards(std::vector<std::string> names)
{
    pinboards_ = std::move(names);
    emit pinboardsChanged();
}

void ClipboardStore::setPinboardMeta(PinboardMeta::Map meta)
{
    pinboardMeta_ = std::move(meta);
    emit pinboardMetaChanged();
}

// Writes the board name and the pinned flag together, as they must agree. It does not save, so a
// caller can update many clips and save once.
void ClipboardStore::updatePinboardRecord(const ClipItem& item)
{
    updateRecord(item.id, {{ClipDatabase::Column::pinboardName, ClipDatabase::optional(item.details().pinboardName)},
                           {ClipDatabase::Column::isPinned, item.isPinned}});
}

void ClipboardStore::createPinboard(const std::string& name)
{
    const std::string trimmed(UnicodeText::trimmed(name));
    // The trimmed name is what gets compared and stored, so " Work " is refused when "Work"
    // exists. The comparison is exact, and "work" would be a separate board.
    if (trimmed.empty() || holds(pinboards_, trimmed))
        return;
    pinboards_.push_back(trimmed);
    emit pinboardsChanged();
    savePinboards();
}

void ClipboardStore::setPinboard(const std::optional<std::string>& name, const Uuid& id)
{
    if (name && services_.tipUsed)
        services_.tipUsed(HelperTip::pin);
    std::size_t place = 0;
    ClipItem* item = find(id, &place);
    if (!item)
        return;
    // A clip is pinned exactly when it has a board name; whoever changes one of the two has to
    // change the other.
    item->editDetails().pinboardName = name;
    item->isPinned = name.has_value();
    // Copied before the signals go out, because a handler may change the list and leave the
    // pointer into it dangling.
    const ClipItem changed = *item;
    publishItems({ListJournal::changed(place)});
    if (name && !holds(pinboards_, *name)) {
        pinboards_.push_back(*name);
        emit pinboardsChanged();
        savePinboards();
    }
    updatePinboardRecord(changed);
    saveDirectly();
}

void ClipboardStore::setPinboard(const std::optional<std::string>& name, const std::vector<Uuid>& ids)
{
    if (name && services_.tipUsed)
        services_.tipUsed(HelperTip::pin);
    // An empty selection stops here, before a new board could be created for it.
    if (ids.empty())
        return;
    if (name && !holds(pinboards_, *name)) {
        pinboards_.push_back(*name);
        emit pinboardsChanged();
        savePinboards();
    }
    // A set keeps the walk over a long history cheap and makes repeated ids harmless.
    const std::set<Uuid> wanted(ids.begin(), ids.end());
    for (auto& item : items_) {
        if (!wanted.count(item.id))
            continue;
        item.editDetails().pinboardName = name;
        item.isPinned = name.has_value();
        updatePinboardRecord(item);
    }
    publishItems();
    saveDirectly();
}

void ClipboardStore::renamePinboard(const std::string& from, const std::string& to)
{
    const std::string name(UnicodeText::trimmed(to));
    // A name already in use is refused, so a rename cannot merge two boards. Renaming a board to
    // its own name ends here too.
    if (name.empty() || holds(pinboards_, name))
        return;
    const auto entry = std::find(pinboards_.begin(), pinboards_.end(), from);
    if (entry == pinboards_.end())
        return;
    *entry = name;
    emit pinboardsChanged();
    if (const auto meta = pinboardMeta_.find(from); meta != pinboardMeta_.end()) {
        // The entry is copied first, since erasing it invalidates the iterator. It moves before
        // savePinboards so that the reconciling done there meets it under its new name.
        const PinboardMeta kept = meta->second;
        pinboardMeta_.erase(meta);
        pinboardMeta_[name] = kept;
    }
    savePinboards();
    // This has to follow the change to the list: setStripOrder may call reorderPinboards, which
    // rejects names it does not find there. The capture route below depends on the same order, as
    // setCaptureRoute ignores unknown boards.
    if (!stripOrder_.empty())
        setStripOrder(StripOrder::renamingPinboard(stripOrder_, from, name));
    if (captureRoutePinboard_ == from)
        setCaptureRoute(name);
    if (loading_)
        boardsChangedWhileLoading_.push_back({from, name, false});
    for (auto& item : items_)
        if (item.details().pinboardName == from) {
            item.editDetails().pinboardName = name;
            updatePinboardRecord(item);
        }
    publishItems();
    saveDirectly();
}

void ClipboardStore::deletePinboard(const std::string& name, bool deletingClips)
{
    std::erase(pinboards_, name);
    emit pinboardsChanged();
    savePinboards();
    if (captureRoutePinboard_ == name) {
        captureRoutePinboard_.reset();
        services_.defaults.remove(captureRouteKey);
        emit captureRouteChanged();
    }
    if (loading_)
        boardsChangedWhileLoading_.push_back({name, std::nullopt, deletingClips});
    // Without deletion the clips stay in the history and merely lose their board and pinned flag.
    if (!deletingClips) {
        for (auto& item : items_)
            if (item.details().pinboardName == name) {
                item.editDetails().pinboardName.reset();
                item.isPinned = false;
                updatePinboardRecord(item);
            }
        publishItems();
        saveDirectly();
        return;
    }
    // The ids are collected first because remove changes the list that this loop walks.
    std::vector<Uuid> ids;
    for (const auto& item : items_)
        if (item.details().pinboardName == name)
            ids.push_back(item.id);
    for (const auto& id : ids)
        remove(id);
}

void ClipboardStore::reorderPinboards(const std::vector<std::string>& names)
{
    // Accepts only a permutation of the present boards. With A and B, the order B, A passes; A, A
    // has the right size but fails the set comparison, so no board can be lost or doubled.
    if (names.size() != pinboards_.size()
        || std::set<std::string>(names.begin(), names.end())
               != std::set<std::string>(pinboards_.begin(), pinboards_.end()))
        return;
    pinboards_ = names;
    emit pinboardsChanged();
    savePinboards();
}

void ClipboardStore::setStripOrder(const std::vector<std::string>& keys)
{
    stripOrder_ = keys;
    emit stripOrderChanged();
    services_.defaults.set(stripOrderKey, keys);
    std::vector<std::string> names;
    // Keys that do not stand for a pinboard give no name and are left out, so the strip may mix
    // boards with other entries.
    for (const auto& key : keys)
        if (auto name = StripOrder::pinboardName(key))
            names.push_back(*name);
    // A strip that names only some of the boards, say two of three, is stored as it is but leaves
    // the board order alone.
    if (names.size() == pinboards_.size())
        reorderPinboards(names);
}

void ClipboardStore::setCaptureRoute(const std::optional<std::string>& name)
{
    // An unknown board leaves the current route in place; passing no name clears it.
    if (name && !holds(pinboards_, *name))
        return;
    captureRoutePinboard_ = name;
    if (name)
        services_.defaults.set(captureRouteKey, *name);
    else
        services_.defaults.remove(captureRouteKey);
    emit captureRouteChanged();
}

int ClipboardStore::pinnedCount() const
{
    std::vector<bool> flags;
    flags.reserve(items_.size());
    // Counts by board name rather than by the isPinned flag.
    for (const auto& item : items_)
        flags.push_back(item.details().pinboardName.has_value());
    return HistoryClearPolicy::pinnedCount(flags);
}

int ClipboardStore::reminderOnlyCount() const
{
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const ClipItem& item) {
        // Clips that also sit on a board are left out, so no clip is counted both here and in
        // pinnedCount.
        return item.details().reminder.has_value() && !item.details().pinboardName;
    }));
}

FeaturesInUse ClipboardStore::featuresInUse() const
{
    FeaturesInUse features;
    features.hasPinboard = !pinboards_.empty();
    for (const auto& item : items_) {
        features.anyClipHasNote = features.anyClipHasNote || item.details().note.has_value();
        features.anyClipHasReminder = features.anyClipHasReminder || item.details().reminder.has_value();
    }
    return features;
}

}
