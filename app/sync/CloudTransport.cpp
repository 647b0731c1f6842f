/*
 * Moves sealed records between the program and one cloud zone, and keeps on disk what it needs to
 * resume after a restart. Records to upload wait in a map, which the engine asks for one at a time
 * by name; the answers either clear the entry or queue it again, merged with the server's copy on
 * a conflict. Fetched copies are checked against the edit times seen before, decoded and passed to
 * the callbacks. The program's threads and the engine's thread share the maps under one lock, and
 * the engine is called after that lock is released.
 */
#include "app/sync/CloudTransport.h"

#include "app/sync/SyncFiles.h"
#include "app/sync/SyncStatusTexts.h"
#include "core/sync/SyncMerge.h"
#include "core/sync/records/SyncJsonReader.h"
#include "core/sync/records/SyncRecordId.h"
#include "core/sync/records/SyncRecordJson.h"

#include <QByteArray>
#include <QFile>
#include <nlohmann/json.hpp>

#include <tuple>

namespace morvel {

namespace {

// The system fields as the cache keeps them: Base64 of a small JSON object of our own ("edit" came
// later: without it, no copy is known).
std::string encodeSystemFields(const std::string& type, std::int64_t tag, double latestEdit)
{
    // An object written from type "Note", tag 7 and edit 12.5 is
    // {"edit":12.5,"tag":7,"type":"Note"} before Base64.
    const std::string json = nlohmann::json{{"type", type}, {"tag", tag}, {"edit", latestEdit}}.dump();
    return QByteArray::fromStdString(json).toBase64().toStdString();
}

// Gives nothing for text that is not strict Base64, not a JSON object, or lacks a string type or
// an integer tag; loadCache then skips that one entry and keeps the others.
std::optional<std::tuple<std::string, std::int64_t, double>> decodeSystemFields(const std::string& base64)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(base64), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // With exceptions turned off, bad JSON yields a discarded value, which fails the is_object
    // test below.
    const nlohmann::json fields = nlohmann::json::parse(decoded.decoded.toStdString(), nullptr, false);
    if (!fields.is_object() || !fields.contains("type") || !fields.contains("tag") || !fields["type"].is_string()
        || !fields["tag"].is_number_integer())
        return std::nullopt;
    // A missing edit becomes 0, so the replay check in handleFetchedRecords accepts the next copy
    // whose edit is 0 or later.
    const auto edit = fields.find("edit");
    return std::tuple(fields["type"].get<std::string>(), fields["tag"].get<std::int64_t>(),
                      edit != fields.end() && edit->is_number() ? edit->get<double>() : 0.0);
}

}

// Does no more than store the services: weak_from_this gives an empty pointer until a shared_ptr
// owns the object, so the engine is made in start().
CloudTransport::CloudTransport(Services services) : services_(std::move(services)) {}

// The order matters: callbacks and cache are in place before the engine exists, and the engine has
// its queue before it starts, since its thread may then call the delegate methods at any time.
std::shared_ptr<CloudTransport> CloudTransport::start(Services services, Callbacks callbacks)
{
    // Plain new, because the constructor is private and std::make_shared could not reach it.
    std::shared_ptr<CloudTransport> transport(new CloudTransport(std::move(services)));
    transport->callbacks_ = std::move(callbacks);
    const QString& folder = transport->services_.folder;
    SyncFiles::makePrivateFolder(folder);
    SyncFiles::makePrivateFolder(outgoingFolder(folder));
    SyncFiles::makePrivateFolder(incomingFolder(folder));
    // A sealed cache without a local key counts as no cache too, so the saved engine state is then
    // left unused and the whole zone is read again.
    const bool cached = transport->loadCache();

    SyncEngine::Configuration configuration;
    configuration.database = transport->services_.database;
    configuration.zone = zoneName;
    configuration.fileFolder = (folder + "/engine-files").toStdString();
    // Without a saved state the engine starts with the zone save pending. Without the cache, which
    // knows every record seen so far, the engine reads the zone again from its start.
    if (cached)
        configuration.state = SyncFiles::read(engineStatePath(folder));
    // The engine gets a weak pointer back to its owner; a shared one would form a cycle and
    // neither would be freed.
    transport->engine_ = std::make_unique<SyncEngine>(std::move(configuration), transport->weak_from_this());
    // What waited in the cache is queued again: the engine's saved state may predate its hand-over,
    // as when the server was down until the program quit.
    std::vector<std::string> waiting = transport->index_.waiting();
    for (const auto& [id, record] : transport->outgoing_)
        waiting.push_back(id);
    transport->engine_->addPendingRecordSaves(waiting);
    transport->engine_->start();
    return transport;
}

// Members are destroyed in reverse order of declaration, so engine_, declared last, goes first,
// while the maps and the lock its thread uses still exist. Keep it last.
CloudTransport::~CloudTransport() = default;

// Decodes everything into locals and moves them into the members at the very end, so a cache that
// fails halfway leaves the transport empty and not half filled.
bool CloudTransport::loadCache()
{
    auto text = SyncFiles::read(cachePath(services_.folder));
    if (!text)
        return false;
    // Written plain by an earlier version, it reads as it is and is sealed at the next write.
    if (!SyncFiles::isPlain(*text)) {
        if (!services_.localKey)
            return false;
        // The name passed here has to be the one persistCache seals with; change both together.
        text = SyncFiles::open(*text, *services_.localKey, QStringLiteral("cloudkit-cache.json"));
        if (!text)
            return false;
    }
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object())
        return false;
    std::map<std::string, SyncRecord> outgoing;
    std::map<std::string, SystemFields> systemFields;
    std::set<std::string> uploaded;
    std::set<std::string> unopened;
    CloudRecordIndex index;
    try {
        // "outgoing" and "systemFields" are required: at() throws when one is absent, and the
        // cache then counts as none. The three parts read with find() may be absent and stay
        // empty.
        for (const auto& [id, encoded] : json.at("outgoing").items())
            outgoing.emplace(id, SyncRecordJson::decodeOrThrow(encoded));
        // An entry that does not decode is left out, which makes that record look as if it had not
        // been seen on the server.
        for (const auto& [name, encoded] : json.at("systemFields").items()) {
            if (const auto fields = decodeSystemFields(encoded.get<std::string>()))
                systemFields[name] = SystemFields{std::get<0>(*fields), std::get<1>(*fields), std::get<2>(*fields)};
        }
        if (const auto files = json.find("uploadedFiles"); files != json.end())
            for (const auto& id : *files)
                uploaded.insert(id.get<std::string>());
        if (const auto names = json.find("unopened"); names != json.end())
            for (const auto& name : *names)
                unopened.insert(name.get<std::string>());
        if (const auto found = json.find("index"); found != json.end())
            index = CloudRecordIndex::fromJson(*found);
    } catch (const nlohmann::json::exception&) {
        return false;  // an undecodable cache counts as none
    } catch (const SyncDecodingError&) {
        return false;
    }
    // From here on nothing can fail, so the members change together.
    outgoing_ = std::move(outgoing);
    systemFields_ = std::move(systemFields);
    uploadedFiles_ = std::move(uploaded);
    unopened_ = std::move(unopened);
    index_ = std::move(index);
    return true;
}

// Writes the whole cache each time. The missing names, the parked ids and idsByName_ are not in
// it: missing names are worked out again after a complete fetch, and parked records are still in
// outgoing_, which start() queues.
void CloudTransport::persistCache()
{
    // Nothing goes to disk in the clear: without the key, the file stays as it was.
    if (!services_.localKey)
        return;
    // Made an object explicitly, because a default nlohmann::json is null and an empty map would
    // be written as null.
    nlohmann::json outgoing = nlohmann::json::object();
    for (const auto& [id, record] : outgoing_)
        outgoing[id] = SyncRecordJson::encode(record);
    nlohmann::json systemFields = nlohmann::json::object();
    for (const auto& [name, fields] : systemFields_)
        systemFields[name] = encodeSystemFields(fields.type, fields.tag, fields.latestEdit);
    const nlohmann::json cache{{"outgoing", std::move(outgoing)},
                               {"systemFields", std::move(systemFields)},
                               {"uploadedFiles", uploadedFiles_},
                               {"unopened", unopened_},
                               {"index", index_.toJson()}};
    // When sealing fails, nothing is written and the earlier file stays.
    if (const auto sealed =
            SyncFiles::seal(SyncJsonText::dump(cache), *services_.localKey, QStringLiteral("cloudkit-cache.json")))
        SyncFiles::writePrivately(cachePath(services_.folder), *sealed);
}

void CloudTransport::setLocalKey(const SyncBytes& key)
{
    std::lock_guard lock(lock_);
    services_.localKey = key;
    persistCache();
}

// Type and tag are overwritten, since the next save has to name the copy the server holds now. The
// edit only rises: after 500, a call with 450 or with none leaves 500, which is what lets an older
// copy be recognised.
void CloudTransport::remember(const CloudRecord& record, std::optional<double> latestEdit)
{
    SystemFields& fields = systemFields_[record.name];
    fields.type = record.type;
    fields.tag = record.tag;
    fields.latestEdit = std::max(fields.latestEdit, latestEdit.value_or(0));
}

void CloudTransport::status(const SyncCloudStatus& status) const
{
    if (callbacks_.onStatus)
        callbacks_.onStatus(status);
}

void CloudTransport::log(const QString& line) const
{
    if (services_.log)
        services_.log([line] { return line; });
}

// Empty until prepare has read a key, and again after checkKey has rejected it. Callers hold lock_
// and take empty to mean that nothing can be opened or built now.
std::optional<CloudRecordCodec::Sealing> CloudTransport::sealing() const
{
    if (!key_)
        return std::nullopt;
    return CloudRecordCodec::Sealing{zoneName, *key_};
}

// With two unopened names and one missing, this gives the unreadable status with the counts 2 and
// 1; up to date needs both sets empty.
SyncCloudStatus CloudTransport::settledStatus() const
{
    if (unopened_.empty() && missing_.empty())
        return SyncStatusTexts::upToDate();
    return SyncStatusTexts::unreadable(static_cast<int>(unopened_.size()), static_cast<int>(missing_.size()));
}

// The name stays in unopened_ until a copy that is accepted arrives, so the same record coming
// back again is not logged a second time.
void CloudTransport::replayed(const CloudRecord& record)
{
    if (!unopened_.insert(record.name).second)
        return;
    log(QStringLiteral("sync: a record on the sync server went back to an older copy of itself (altered there): %1")
            .arg(QString::fromStdString(record.name)));
}

void CloudTransport::unopenable(const CloudRecord& record, CloudRecordCodec::Unopened why)
{
    if (!unopened_.insert(record.name).second)
        return;
    log(QStringLiteral("sync: a record on the sync server didn't open (%1): %2")
            .arg(why == CloudRecordCodec::Unopened::wrongKey ? QStringLiteral("sealed under another sync key")
                                                             : QStringLiteral("damaged or altered there"),
                 QString::fromStdString(record.name)));
}

// Compares whole sets, not sizes, so one name returning while another vanishes still counts as a
// change. Call it only after a complete fetch: before that, records not yet read would look
// missing.
bool CloudTransport::lookForMissing()
{
    auto missing = index_.missing([this](const std::string& name) { return systemFields_.contains(name); });
    if (missing == missing_)
        return false;
    // Names already in the previous set were logged then and are skipped.
    for (const auto& name : missing)
        if (!missing_.contains(name))
            log(QStringLiteral("sync: a record went missing from the sync server: ") + QString::fromStdString(name));
    missing_ = std::move(missing);
    return true;
}

// Tries the names given out by recordToSave first, and falls back to opening the record for its
// id. An index shard is found in the first step, as it is listed there under its own name. Without
// a key or a readable record the result is empty, and callers must allow for that.
std::string CloudTransport::idOf(const CloudRecord& record, const std::optional<CloudRecordCodec::Sealing>& seal) const
{
    if (const auto known = idsByName_.find(record.name); known != idsByName_.end())
        return known->second;
    if (seal)
        if (const auto decoded = CloudRecordCodec::decode(record, *seal))
            return decoded.value().id;
    return {};
}

// A newer version of a record replaces the one still waiting, so only the latest is sent. The
// engine is called after the lock is released, because recordToSave, which the engine calls, takes
// the same lock.
void CloudTransport::send(const std::vector<SyncRecord>& records)
{
    std::vector<std::string> ids;
    {
        std::lock_guard lock(lock_);
        for (const auto& record : records) {
            outgoing_.insert_or_assign(record.id, record);
            ids.push_back(record.id);
        }
        // On disk before the coordinator saves its emptied pending set.
        persistCache();
    }
    engine_->addPendingRecordSaves(ids);
}

// Forgetting that the file was uploaded makes recordToSave include it again. The lock is released
// before send() takes it, as std::mutex cannot be locked twice by one thread; send() also writes
// the change to the cache.
void CloudTransport::putBack(const std::vector<SyncRecord>& records)
{
    {
        std::lock_guard lock(lock_);
        for (const auto& record : records)
            uploadedFiles_.erase(record.id);
    }
    send(records);
}

void CloudTransport::fetchNow()
{
    std::set<std::string> parked;
    {
        std::lock_guard lock(lock_);
        // The swap empties parked_ in the same step, so each parked id is queued once per call and
        // is parked again only if its save fails the same way.
        parked.swap(parked_);
        // Set before the fetch is asked for, so that this fetch, once complete, finds it.
        lookForLost_ = true;
    }
    if (!parked.empty())
        engine_->addPendingRecordSaves(std::vector<std::string>(parked.begin(), parked.end()));
    engine_->fetchChanges();
}

void CloudTransport::accountChanged() { engine_->accountChanged(); }

bool CloudTransport::isIdle() const { return engine_->isIdle(); }

std::size_t CloudTransport::outgoingCount() const
{
    std::lock_guard lock(lock_);
    return outgoing_.size();
}

// Returns a copy made under the lock, so the caller holds no reference into a set the engine's
// thread may change.
std::set<std::string> CloudTransport::unopened() const
{
    std::lock_guard lock(lock_);
    return unopened_;
}

std::set<std::string> CloudTransport::missing() const
{
    std::lock_guard lock(lock_);
    return missing_;
}

// Runs in three steps: read the key, ask the server for its time, compare the key with the
// server's check record. A key that is absent or wrong gives hold, which waits for a change; a
// passing failure gives retryLater.
SyncEngineDelegate::Readiness CloudTransport::prepare(CloudDatabase& database)
{
    // Without a function to read the key, the result is the same as when no key is stored.
    auto stored = services_.syncKey ? services_.syncKey()
                                    : SecretStore::Result<std::optional<SyncBytes>>(std::optional<SyncBytes>());
    if (const auto* unavailable = std::get_if<SecretStore::Unavailable>(&stored)) {
        status(SyncStatusTexts::noSecretService(QString::fromStdString(unavailable->reason)));
        return Readiness::hold;
    }
    const auto& key = std::get<std::optional<SyncBytes>>(stored);
    if (!key) {
        status(SyncStatusTexts::noSyncKey());
        return Readiness::hold;
    }
    {
        // Stored before checkKey has judged it; checkKey takes it away again on a mismatch.
        std::lock_guard lock(lock_);
        key_ = *key;
    }
    // Edits are stamped by the server's clock, so that a computer whose clock is off by a day neither
    // wins every conflict nor loses every one.
    const auto time = database.serverTime();
    // An error that is not transient does not stop here: the clock is not reported, and the key
    // check still runs.
    if (const auto* error = std::get_if<CloudError>(&time); error && error->transient)
        return Readiness::retryLater;
    if (const auto* now = std::get_if<Instant>(&time); now && callbacks_.onServerTime)
        callbacks_.onServerTime(*now);
    // Said once the server has answered, not when the connection began.
    if (std::holds_alternative<Instant>(time) && !std::exchange(connected_, true))
        log(QStringLiteral("sync: connected to the sync server"));
    return checkKey(database, CloudRecordCodec::Sealing{zoneName, *key});
}

// Finds the check record and tests the key on it, or writes one if there is none. Two rounds are
// enough for a race: if another machine writes first, the save fails with serverRecordChanged and
// the second round reads that machine's record. Errors that are not transient give ready, so the
// saves that follow can report them.
SyncEngineDelegate::Readiness CloudTransport::checkKey(CloudDatabase& database, const CloudRecordCodec::Sealing& seal)
{
    // The first machine leaves a record sealed under its key; every other machine must open it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto found = database.fetchRecord(zoneName, CloudRecordCodec::keyCheckName);
        if (const auto* error = std::get_if<CloudError>(&found))
            return error->transient ? Readiness::retryLater : Readiness::ready;
        if (const auto& existing = std::get<std::optional<CloudRecord>>(found)) {
            const auto check = CloudRecordCodec::checkKey(*existing, seal);
            if (check == CloudRecordCodec::KeyCheck::matches)
                return Readiness::ready;
            {
                // Without key_, sealing() is empty, so recordToSave builds nothing under a key
                // that doesn't fit the zone's data.
                std::lock_guard lock(lock_);
                key_.reset();
            }
            if (check == CloudRecordCodec::KeyCheck::wrongKey) {
                log(QStringLiteral("sync: the sync key here doesn't open the data on the sync server"));
                status(SyncStatusTexts::wrongSyncKey());
            } else {
                log(QStringLiteral("sync: the record that checks the sync key on the sync server is damaged"));
                status(SyncStatusTexts::keyCheckDamaged());
            }
            return Readiness::hold;
        }
        const auto check = CloudRecordCodec::makeKeyCheck(seal);
        if (!check)
            return Readiness::retryLater;
        const auto saved = database.modifyRecords(zoneName, {*check}, {});
        if (const auto* error = std::get_if<CloudError>(&saved))
            return error->transient ? Readiness::retryLater : Readiness::ready;
        const auto& results = std::get<CloudSaveResults>(saved);
        // Of the failures below, serverRecordChanged starts the next round and zoneNotFound gives
        // retryLater, so the check is tried again once the zone exists.
        if (!results.saved.empty())
            return Readiness::ready;
        // Another machine wrote its check first (read it again), or the server refused (go on: the
        // records that follow report why).
        if (results.failed.empty() || results.failed.front().code != CloudErrorCode::serverRecordChanged)
            return results.failed.empty() || results.failed.front().code != CloudErrorCode::zoneNotFound
                       ? Readiness::ready
                       : Readiness::retryLater;
    }
    // Reached when both rounds lost the race.
    return Readiness::retryLater;
}

// Called by the engine when it is ready to send a queued name, so the record is built from what
// waits now and not from what waited when it was queued. An empty result means there is nothing to
// send under that name.
std::optional<CloudRecord> CloudTransport::recordToSave(const std::string& name)
{
    std::lock_guard lock(lock_);
    const auto seal = sealing();
    if (!seal)
        return std::nullopt;
    // Rebuilds just the name, type and tag of the last known server copy, which is what a save
    // needs to replace it. No base means the record is sent as a new one.
    const auto baseOf = [this](const std::string& cloudName) -> std::optional<CloudRecord> {
        const auto fields = systemFields_.find(cloudName);
        if (fields == systemFields_.end())
            return std::nullopt;
        CloudRecord restored;
        restored.name = cloudName;
        restored.type = fields->second.type;
        restored.tag = fields->second.tag;
        return restored;
    };
    if (CloudRecordIndex::isShardName(name)) {
        auto shard = index_.record(name, baseOf(name), *seal);
        // A shard is its own id; the entry lets idOf answer for it as for any record.
        if (shard)
            idsByName_[name] = name;
        else
            log(QStringLiteral("sync: a part of the index of records is too big to send: ")
                + QString::fromStdString(name));
        return shard;
    }
    const std::string& id = name;
    // An id can still be queued after its record was confirmed or dropped; there is nothing left
    // to send then.
    const auto waiting = outgoing_.find(id);
    if (waiting == outgoing_.end())
        return std::nullopt;
    // outgoing_ is keyed by record id but systemFields_ by server name, so the id is translated
    // first.
    const auto base = baseOf(CloudRecordCodec::cloudName(id, *seal));
    // The file goes along only until the server has confirmed it once; later edits of the record
    // leave it out.
    const bool includeFile = !uploadedFiles_.contains(id);
    auto record = CloudRecordCodec::make(waiting->second, base, *seal, includeFile, callbacks_.fileSource,
                                         outgoingFolder(services_.folder).toStdString(), services_.log);
    if (!record) {
        outgoing_.erase(waiting);  // never sent; the cache learns it at its next write
        return std::nullopt;
    }
    // Kept until the server answers, so that handleSentRecords can get from the server name back
    // to the id.
    idsByName_[record->name] = id;
    // Should the record later come back undeleted, its file is then sent again.
    if (waiting->second.isDeleted())
        uploadedFiles_.erase(id);
    return record;
}

// Runs the branch for the event's type at compile time. The last else takes whatever is left,
// which is the sent records, so a new event type needs its own branch before it.
void CloudTransport::handleEvent(const SyncEngineEvent& event)
{
    std::visit(
        [this](const auto& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, SyncEngineEvent::StateUpdate>) {
                SyncFiles::writePrivately(engineStatePath(services_.folder), kind.serialization);
            } else if constexpr (std::is_same_v<Kind, SyncEngineEvent::AccountChange>) {
                using K = SyncEngineEvent::AccountChange::Kind;
                status(kind.kind == K::signIn    ? SyncStatusTexts::signedIn()
                       : kind.kind == K::signOut ? SyncStatusTexts::signedOut()
                                                 : SyncStatusTexts::switchedAccount());
                log(QStringLiteral("sync: the sync account changed"));
            } else if constexpr (std::is_same_v<Kind, SyncEngineEvent::AccountRefused>) {
                const QString reason = QString::fromStdString(kind.reason);
                // Lets prepare log the connection again once a later login succeeds.
                connected_ = false;
                status(SyncStatusTexts::loginRefused(reason));
                log(QStringLiteral("sync: the sync server refused the login: ") + reason);
            } else if constexpr (std::is_same_v<Kind, SyncEngineEvent::FetchedDatabaseChanges>) {
                handleFetchedZoneDeletions(kind);
            } else if constexpr (std::is_same_v<Kind, SyncEngineEvent::FetchedRecordZoneChanges>) {
                handleFetchedRecords(kind);
            } else {
                handleSentRecords(kind);
            }
        },
        event.event);
}

void CloudTransport::handleFetchedZoneDeletions(const SyncEngineEvent::FetchedDatabaseChanges& changes)
{
    if (std::find(changes.deletedZones.begin(), changes.deletedZones.end(), zoneName) == changes.deletedZones.end())
        return;
    {
        std::lock_guard lock(lock_);
        // Tags and names described copies that went with the zone; kept, they would make later
        // saves claim to replace them. outgoing_ is left alone, so waiting records go up as new
        // ones.
        systemFields_.clear();
        unopened_.clear();
        index_.clear();
        missing_.clear();
        persistCache();
    }
    status(SyncStatusTexts::zoneDeleted());
    log(QStringLiteral("sync: the sync zone was deleted"));
}

// Sorts each fetched record under the lock, collecting results in locals, and runs the callbacks
// and engine calls after releasing it. Arrivals go out before lost names.
void CloudTransport::handleFetchedRecords(const SyncEngineEvent::FetchedRecordZoneChanges& changes)
{
    std::vector<SyncRecord> arrivals;
    std::set<std::string> putBack;
    bool keyChanged = false;
    std::optional<SyncCloudStatus> report;
    {
        std::lock_guard lock(lock_);
        const auto seal = sealing();
        const std::size_t unopenedBefore = unopened_.size();
        bool reopened = false;
        for (const auto& record : changes.modified) {
            const auto known = systemFields_.find(record.name);
            // Copied before remember() below, which creates an entry for a name not seen before.
            const double seenEdit = known == systemFields_.end() ? 0 : known->second.latestEdit;
            // Done for every copy, even one refused further down: a save that replaces it must
            // name its tag.
            remember(record);
            if (!seal)
                continue;
            if (record.name == CloudRecordCodec::keyCheckName) {
                // Another machine sealed the data again under a new key: this one must be told.
                keyChanged = CloudRecordCodec::checkKey(record, *seal) != CloudRecordCodec::KeyCheck::matches;
                continue;
            }
            // What the probe leaves behind when it cannot clean up is no record of ours.
            if (record.name.rfind("probe-", 0) == 0)
                continue;
            if (CloudRecordIndex::isShardName(record.name)) {
                const auto names = CloudRecordIndex::open(record, *seal);
                if (!names) {
                    unopenable(record, names.error());
                    continue;
                }
                // The erase stands first so that it runs for each record; with reopened first, ||
                // would skip it once that is true. The same holds further down.
                reopened = unopened_.erase(record.name) > 0 || reopened;
                index_.merge(record.name, names.value());
                continue;
            }
            auto decoded = CloudRecordCodec::decode(record, *seal);
            if (!decoded) {
                unopenable(record, decoded.error());
                continue;
            }
            // Every later copy of a record carries what the one before did: an older copy than one
            // seen before was put back there (a replay). It is not taken, and ours goes again.
            const double edit = SyncMerge::latestEdit(decoded.value());
            // With 500 remembered, a copy carrying 450 is refused and its name goes to onLost; one
            // carrying 500 again is accepted.
            if (edit < seenEdit) {
                replayed(record);
                putBack.insert(record.name);
                continue;
            }
            // The first remember() had no edit to record; now that the copy has opened and isn't
            // older, its edit becomes the new floor.
            remember(record, edit);
            reopened = unopened_.erase(record.name) > 0 || reopened;
            // Record ids name files here; the codec took only the canonical form of our own ids.
            CloudRecordCodec::stageFile(record, decoded.value(),
                                        (incomingFolder(services_.folder) + "/").toStdString() + decoded.value().id,
                                        services_.log);
            arrivals.push_back(std::move(decoded.value()));
        }
        // The tests before lookForMissing() keep it from running after a partial fetch or without
        // a key.
        const bool missingChanged = changes.complete && seal && lookForMissing();
        if (!changes.modified.empty())
            persistCache();
        // The size alone would miss a swap: if one record opens and another fails in the same
        // batch, the count stays equal but reopened is true.
        if (unopened_.size() != unopenedBefore || reopened || missingChanged)
            report = settledStatus();
    }
    if (report)
        status(*report);
    if (!arrivals.empty() && callbacks_.onReceive)
        callbacks_.onReceive(std::move(arrivals));
    if (!putBack.empty() && callbacks_.onLost)
        callbacks_.onLost(std::move(putBack));
    if (keyChanged)
        engine_->accountChanged();
    // Takes the flag only after a complete fetch, so one fetchNow leads to one search even when
    // its changes arrive in several parts.
    bool look = false;
    if (changes.complete) {
        std::lock_guard lock(lock_);
        look = std::exchange(lookForLost_, false);
    }
    if (look)
        lookForLost();
}

// Compares the names in systemFields_ with a fresh list from the server. Lost shards can be
// rebuilt here from the index and are queued directly; lost records are passed by name to onLost,
// whose owner has the contents.
void CloudTransport::lookForLost()
{
    // Asked without holding lock_, so other threads aren't kept waiting for the server.
    const auto listed = services_.database->recordNames(zoneName);
    if (const auto* error = std::get_if<CloudError>(&listed)) {
        // Other errors drop the search until the next fetchNow.
        if (error->transient) {
            std::lock_guard lock(lock_);
            lookForLost_ = true;  // with the next complete fetch
        }
        return;
    }
    const auto& names = std::get<std::vector<std::string>>(listed);
    const std::set<std::string> held(names.begin(), names.end());
    std::set<std::string> lost;
    std::vector<std::string> shards;
    {
        std::lock_guard lock(lock_);
        // Without a key nothing could be built to replace what is lost.
        if (!sealing())
            return;
        for (const auto& [name, fields] : systemFields_) {
            // The key check is made again by the next computer that finds none.
            if (held.contains(name) || name == CloudRecordCodec::keyCheckName || name.rfind("probe-", 0) == 0)
                continue;
            if (CloudRecordIndex::isShardName(name))
                shards.push_back(name);
            else
                lost.insert(name);
        }
    }
    if (lost.empty() && shards.empty())
        return;
    log(QStringLiteral("sync: the sync server lost %1 record(s) that this computer holds; they go to it again")
            .arg(lost.size() + shards.size()));
    // Saved over a copy that is gone, each is refused as such and then made anew.
    if (!shards.empty())
        engine_->addPendingRecordSaves(shards);
    if (!lost.empty() && callbacks_.onLost)
        callbacks_.onLost(std::move(lost));
}

// Handles the confirmed saves first, then the failed ones, and gathers what to queue again in
// resend. The cache is written once, after both loops, and the engine is called when the lock is
// free.
void CloudTransport::handleSentRecords(const SyncEngineEvent::SentRecordZoneChanges& changes)
{
    std::vector<std::string> resend;
    bool saveZone = false;
    bool indexed = false;
    SyncCloudStatus settled;
    {
        std::lock_guard lock(lock_);
        const auto seal = sealing();
        for (const auto& saved : changes.saved) {
            // The index is given the names read from the saved copy itself, as its own set may
            // have grown while the save was under way.
            if (CloudRecordIndex::isShardName(saved.name)) {
                remember(saved);
                if (const auto names = seal ? CloudRecordIndex::open(saved, *seal)
                                            : SyncResult<std::set<std::string>, CloudRecordCodec::Unopened>(
                                                CloudRecordCodec::Unopened::wrongKey))
                    index_.saved(saved.name, names.value());
                continue;
            }
            // add() stands first so that it runs for every saved record, whatever indexed already
            // holds.
            indexed = index_.add(saved.name) || indexed;
            const std::string id = idOf(saved, seal);
            idsByName_.erase(saved.name);
            // Counts a file as uploaded only when this very save carried it.
            if (saved.hasFile && saved.fileChange == CloudRecord::FileChange::set)
                uploadedFiles_.insert(id);
            // The id becomes part of a path, so it has to be in canonical form before a file is
            // removed; idOf may also have returned an empty one.
            if (SyncRecordId::isCanonical(id))
                QFile::remove(outgoingFolder(services_.folder) + "/" + QString::fromStdString(id));
            const auto decoded =
                seal ? CloudRecordCodec::decode(saved, *seal)
                     : SyncResult<SyncRecord, CloudRecordCodec::Unopened>(CloudRecordCodec::Unopened::wrongKey);
            // If the copy doesn't open, the tag is still updated and the known edit stays.
            remember(saved, decoded ? std::optional(SyncMerge::latestEdit(decoded.value())) : std::nullopt);
            const auto waiting = outgoing_.find(id);
            // Only the version the server confirmed is cleared. If version 1 was being sent while
            // send() stored version 2, the two differ and version 2 keeps waiting.
            if (waiting != outgoing_.end() && decoded && decoded.value() == waiting->second)
                outgoing_.erase(waiting);
        }
        for (const auto& failure : changes.failed) {
            const std::string& name = failure.record.name;
            // Looked up before the entry is erased on the next line, as the entry may be the only
            // link to the id.
            const std::string id = idOf(failure.record, seal);
            idsByName_.erase(name);
            if (id.empty())
                continue;
            switch (failure.code) {
            case CloudErrorCode::itemNotFound:
                // The server has no such record any more. Without its fields, recordToSave finds
                // no base and the next try creates it anew.
                systemFields_.erase(name);
                resend.push_back(id);
                break;
            case CloudErrorCode::serverRecordChanged:
                if (failure.serverCopy && CloudRecordIndex::isShardName(name)) {
                    // Another computer added names to the shard: they join ours.
                    remember(*failure.serverCopy);
                    if (seal)
                        if (const auto names = CloudRecordIndex::open(*failure.serverCopy, *seal))
                            index_.merge(name, names.value());
                } else if (failure.serverCopy) {
                    // Takes over the tag of the server's copy, so that the next try replaces that
                    // copy and doesn't hit the same conflict.
                    remember(*failure.serverCopy);
                    const auto server =
                        seal ? CloudRecordCodec::decode(*failure.serverCopy, *seal)
                             : SyncResult<SyncRecord, CloudRecordCodec::Unopened>(CloudRecordCodec::Unopened::wrongKey);
                    // The merge replaces the waiting version, so the retry carries the edits of
                    // both sides. Id and type must agree, or the waiting version stays as it is
                    // and is sent again.
                    const auto waiting = outgoing_.find(id);
                    if (server && waiting != outgoing_.end() && server.value().id == waiting->second.id
                        && server.value().type == waiting->second.type)
                        waiting->second = SyncMerge::merge(server.value(), waiting->second);
                }
                resend.push_back(id);
                break;
            case CloudErrorCode::quotaExceeded:
                status(SyncStatusTexts::storageFull());
                resend.push_back(id);
                break;
            case CloudErrorCode::zoneNotFound:
                resend.push_back(id);
                saveZone = true;
                break;
            default:
                // Recognised by the word "schema" in the error text. The record stays in outgoing_
                // but out of resend, so it isn't tried again until fetchNow or the next start.
                if (failure.description.find("schema") != std::string::npos) {
                    status(SyncStatusTexts::schemaNotReady(QString::fromStdString(failure.description)));
                    parked_.insert(id);
                } else {
                    // Not queued again here; the record stays in outgoing_, and start() queues it
                    // the next time.
                    log(QStringLiteral("sync: save failed (%1)").arg(failure.code));
                }
            }
        }
        // Shards with new names go after the records they name.
        if (indexed)
            for (const auto& shard : index_.waiting())
                if (std::find(resend.begin(), resend.end(), shard) == resend.end())
                    resend.push_back(shard);
        persistCache();
        // Worked out while the lock is held, as it reads unopened_ and missing_, and shown further
        // down after release.
        settled = settledStatus();
    }
    // The zone is queued before the records that failed for want of it.
    if (saveZone)
        engine_->addPendingZoneSave();
    if (!resend.empty())
        engine_->addPendingRecordSaves(resend);
    // After a failure the settled status is held back, so it doesn't replace one just shown, such
    // as full storage.
    if (changes.failed.empty())
        status(settled);
}

}
