/*
 * Keeps the coordinator's sync state on disk, sealed under the sync key, and brings it back at
 * start. load() restores a plain file at once but parks a sealed one in sealedState_ with loaded_
 * false, until readKey() has fetched the key in a background job and keyRead() opens it. So load()
 * has to run before a key arrives. persist() writes what restore() reads, and the two share their
 * JSON names. A state that can't be read gives way to a fresh replica under the same device ID.
 */
#include "app/defaults/AppDefaults.h"
#include "app/shell/SettingsStore.h"
#include "app/sync/SyncCoordinator.h"
#include "app/sync/SyncFiles.h"
#include "app/sync/SyncStatusTexts.h"
#include "core/base/Uuid.h"
#include "core/sync/records/SyncJsonReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <nlohmann/json.hpp>

namespace morvel {

namespace {

// Base64 through base's JSON rules (strict reading).
std::optional<SyncBytes> bytesOf(const nlohmann::json& value)
{
    try {
        return SyncJsonReader::dataOf(value, "fileKeys");
    } catch (const SyncDecodingError&) {
        // A value that doesn't decode costs just its own entry: restore() leaves that id out and
        // keeps the other file keys.
        return std::nullopt;
    }
}

}

std::string SyncCoordinator::deviceID() const
{
    if (auto stored = services_.defaults.string(deviceIDKey))
        return *stored;
    const std::string id = Uuid::random().toString();
    // Stored before it is returned, so later calls, and each fresh replica, get the same ID.
    services_.defaults.set(deviceIDKey, id);
    return id;
}

// Replaces the replica alone. After a failed restore() the snapshots, hashes and file keys are
// still what they were, since that method assigns nothing until everything required has parsed.
void SyncCoordinator::fresh() { replica_ = SyncReplica(deviceID()); }

void SyncCoordinator::load()
{
    // Set before restore(), which overwrites them with the settings saved in the file, if it holds
    // any.
    lastScope_ = services_.settings.syncScope().get();
    lastSyncSensitive_ = services_.settings.syncSensitive().get();
    const auto bytes = SyncFiles::read(statePath(services_.syncFolder));
    if (bytes && !SyncFiles::isPlain(*bytes)) {
        sealedState_ = *bytes;
        loaded_ = false;
        return;
    }
    // Written plain by an earlier version: read now, sealed at the next write.
    if (!bytes || !restore(*bytes))
        fresh();
}

void SyncCoordinator::readKey()
{
    if (!services_.syncKey)
        return;
    readingKey_ = true;
    QPointer<SyncCoordinator> self(this);
    // The job copies the reader function and touches no member, as the coordinator may be
    // destroyed while it runs. The result is queued to qApp rather than to the coordinator, and
    // self is tested there before use.
    keys_.start([self, read = services_.syncKey] {
        const auto stored = read();
        // There are two ways to have no key: the store can't be reached, or it answers with an
        // empty optional. The status is chosen here for both; when there is a key, it goes unused.
        const auto* unavailable = std::get_if<SecretStore::Unavailable>(&stored);
        const auto key = unavailable ? std::optional<SyncBytes>() : std::get<std::optional<SyncBytes>>(stored);
        const SyncCloudStatus why = unavailable
                                        ? SyncStatusTexts::noSecretService(QString::fromStdString(unavailable->reason))
                                        : SyncStatusTexts::noSyncKey();
        QMetaObject::invokeMethod(
            qApp,
            [self, key, why] {
                if (self)
                    self->keyRead(key, why);
            },
            Qt::QueuedConnection);
    });
}

void SyncCoordinator::keyRead(const std::optional<SyncBytes>& key, const SyncCloudStatus& withoutKey)
{
    readingKey_ = false;
    // Without the key the saved state stays shut, and sync with it: the pane says why.
    if (!key && !loaded_)
        cloudStatus_.publish(withoutKey);
    // No key leaves one already held in place, and the same key again causes no second opening or
    // write.
    if (!key || key == stateKey_)
        return;
    stateKey_ = key;
    if (transport_)
        transport_->setLocalKey(*key);
    if (transport_ && !waitingPutBack_.empty())
        putBack(std::exchange(waitingPutBack_, {}));
    if (!loaded_) {
        const auto text = SyncFiles::open(*sealedState_, *key, QStringLiteral("state.json"));
        if (!text || !restore(*text)) {
            log(QStringLiteral("sync: the saved sync state doesn't open with this sync key; sync starts afresh"));
            fresh();
        }
        sealedState_.reset();
        loaded_ = true;
        applySettings();
        return;
    }
    // A write that waited for the key, and a file written plain or sealed under another key, go now.
    if (unsaved_ || QFile::exists(statePath(services_.syncFolder)))
        persist();
}

// Works all or nothing: everything required is parsed into locals first, and false comes back with
// no member changed. Replica, clips and pinboards are required; the other entries may be missing.
bool SyncCoordinator::restore(const std::string& text)
{
    const auto json = nlohmann::json::parse(text, nullptr, false);
    // The contains() checks must come first, since operator[] on a const json has no defined
    // result for a missing name. Text that doesn't parse gives a discarded value, which isn't an
    // object either.
    if (!json.is_object() || !json.contains("replica") || !json.contains("clips") || !json.contains("pinboards")
        || !json["clips"].is_array() || !json["pinboards"].is_array())
        return false;
    auto replica = SyncReplica::fromJson(json["replica"]);
    if (!replica)
        return false;
    std::vector<SyncClipSnapshot> clips;
    for (const auto& encoded : json["clips"]) {
        auto clip = SyncClipSnapshot::fromJson(encoded);
        if (!clip)
            return false;
        clips.push_back(std::move(clip.value()));
    }
    std::vector<SyncPinboardSnapshot> pinboards;
    for (const auto& encoded : json["pinboards"]) {
        auto pinboard = SyncPinboardSnapshot::fromJson(encoded);
        if (!pinboard)
            return false;
        pinboards.push_back(std::move(pinboard.value()));
    }
    // Hashes and keys are read leniently: an entry of the wrong type is skipped, and a missing map
    // leaves the member empty.
    std::map<std::string, std::string> hashes;
    if (const auto found = json.find("fileHashes"); found != json.end() && found->is_object())
        for (const auto& [id, hash] : found->items())
            if (hash.is_string())
                hashes.emplace(id, hash.get<std::string>());
    std::map<std::string, SyncBytes> keys;
    if (const auto found = json.find("fileKeys"); found != json.end() && found->is_object())
        for (const auto& [id, key] : found->items())
            if (auto bytes = bytesOf(key))
                keys.emplace(id, std::move(*bytes));

    replica_ = std::move(replica.value());
    keepAsBaseline(std::move(clips));
    lastPinboards_ = std::move(pinboards);
    fileHashes_ = std::move(hashes);
    fileKeys_ = std::move(keys);
    // The settings the snapshots were taken under; absent: the current ones.
    if (const auto scope = json.find("clipsScope"); scope != json.end() && scope->is_string())
        if (const auto read = SyncScopes::fromString(scope->get<std::string>()))
            lastScope_ = *read;
    if (const auto sensitive = json.find("clipsSyncSensitive"); sensitive != json.end() && sensitive->is_boolean())
        lastSyncSensitive_ = sensitive->get<bool>();
    if (const auto offset = json.find("serverClockOffset"); offset != json.end() && offset->is_number())
        clockOffset_ = offset->get<double>();
    return true;
}

void SyncCoordinator::persist()
{
    // Nothing goes to disk in the clear: without the key, the file stays as it was until it comes.
    unsaved_ = !stateKey_;
    if (!stateKey_)
        return;
    // Copied here, encoded, sealed and written on the writer's thread: encoding a large history takes long.
    struct Saved {
        SyncReplica replica;
        std::vector<SyncClipSnapshot> clips;
        std::vector<SyncPinboardSnapshot> pinboards;
        std::map<std::string, std::string> fileHashes;
        std::map<std::string, SyncBytes> fileKeys;
        SyncScope scope;
        bool syncSensitive;
        double clockOffset;
        SyncBytes key;
    };
    // The initialisers are matched to Saved's fields by position, so a new field needs its value
    // at the same place. Holding the copy by shared pointer keeps copies of the writer's callable
    // cheap.
    auto saved = std::make_shared<const Saved>(Saved{replica_, lastClips_, lastPinboards_, fileHashes_, fileKeys_,
                                                     lastScope_, lastSyncSensitive_, clockOffset_, *stateKey_});
    SyncFiles::makePrivateFolder(services_.syncFolder);
    stateWriter_->write([saved] {
        nlohmann::json clips = nlohmann::json::array();
        for (const auto& clip : saved->clips)
            clips.push_back(clip.toJson());
        nlohmann::json pinboards = nlohmann::json::array();
        for (const auto& pinboard : saved->pinboards)
            pinboards.push_back(pinboard.toJson());
        // JSON has no byte type, so keys go out as Base64, the form bytesOf() reads back.
        nlohmann::json keys = nlohmann::json::object();
        for (const auto& [id, key] : saved->fileKeys)
            keys[id] = SyncJsonText::base64(key);
        const nlohmann::json state{{"replica", saved->replica.toJson()},
                                   {"clips", std::move(clips)},
                                   {"pinboards", std::move(pinboards)},
                                   {"fileHashes", saved->fileHashes},
                                   {"fileKeys", std::move(keys)},
                                   {"clipsScope", std::string(SyncScopes::toString(saved->scope))},
                                   {"clipsSyncSensitive", saved->syncSensitive},
                                   {"serverClockOffset", saved->clockOffset}};
        return SyncFiles::seal(SyncJsonText::dump(state), saved->key, QStringLiteral("state.json"));
    });
}

}
