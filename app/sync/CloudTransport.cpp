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

namespace morvel {

namespace {

// The system fields as the cache keeps them: Base64 of a small JSON object of our own.
std::string encodeSystemFields(const std::string& type, std::int64_t tag)
{
    const std::string json = nlohmann::json{{"type", type}, {"tag", tag}}.dump();
    return QByteArray::fromStdString(json).toBase64().toStdString();
}

std::optional<std::pair<std::string, std::int64_t>> decodeSystemFields(const std::string& base64)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(base64), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const nlohmann::json fields = nlohmann::json::parse(decoded.decoded.toStdString(), nullptr, false);
    if (!fields.is_object() || !fields.contains("type") || !fields.contains("tag") || !fields["type"].is_string()
        || !fields["tag"].is_number_integer())
        return std::nullopt;
    return std::pair<std::string, std::int64_t>(fields["type"].get<std::string>(), fields["tag"].get<std::int64_t>());
}

}

CloudTransport::CloudTransport(Services services) : services_(std::move(services)) {}

std::shared_ptr<CloudTransport> CloudTransport::start(Services services,
                                                      std::function<void(std::vector<SyncRecord>)> onReceive,
                                                      std::function<void(const QString&)> onStatus,
                                                      CloudRecordCodec::FileSource fileSource)
{
    std::shared_ptr<CloudTransport> transport(new CloudTransport(std::move(services)));
    transport->onReceive_ = std::move(onReceive);
    transport->onStatus_ = std::move(onStatus);
    transport->fileSource_ = std::move(fileSource);
    const QString& folder = transport->services_.folder;
    SyncFiles::makePrivateFolder(folder);
    SyncFiles::makePrivateFolder(outgoingFolder(folder));
    SyncFiles::makePrivateFolder(incomingFolder(folder));
    transport->loadCache();

    SyncEngine::Configuration configuration;
    configuration.database = transport->services_.database;
    configuration.zone = zoneName;
    configuration.fileFolder = (folder + "/engine-files").toStdString();
    // Without a saved state the engine starts with the zone save pending.
    configuration.state = SyncFiles::read(engineStatePath(folder));
    transport->engine_ = std::make_unique<SyncEngine>(std::move(configuration), transport->weak_from_this());
    transport->engine_->start();
    return transport;
}

CloudTransport::~CloudTransport() = default;

void CloudTransport::loadCache()
{
    const auto text = SyncFiles::read(cachePath(services_.folder));
    if (!text)
        return;
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object())
        return;
    std::map<std::string, SyncRecord> outgoing;
    std::map<std::string, SystemFields> systemFields;
    std::set<std::string> uploaded;
    try {
        for (const auto& [id, encoded] : json.at("outgoing").items())
            outgoing.emplace(id, SyncRecordJson::decodeOrThrow(encoded));
        for (const auto& [name, encoded] : json.at("systemFields").items()) {
            if (const auto fields = decodeSystemFields(encoded.get<std::string>()))
                systemFields[name] = SystemFields{fields->first, fields->second};
        }
        if (const auto files = json.find("uploadedFiles"); files != json.end())
            for (const auto& id : *files)
                uploaded.insert(id.get<std::string>());
    } catch (const nlohmann::json::exception&) {
        return;  // an undecodable cache counts as none
    } catch (const SyncDecodingError&) {
        return;
    }
    outgoing_ = std::move(outgoing);
    systemFields_ = std::move(systemFields);
    uploadedFiles_ = std::move(uploaded);
}

void CloudTransport::persistCache()
{
    nlohmann::json outgoing = nlohmann::json::object();
    for (const auto& [id, record] : outgoing_)
        outgoing[id] = SyncRecordJson::encode(record);
    nlohmann::json systemFields = nlohmann::json::object();
    for (const auto& [name, fields] : systemFields_)
        systemFields[name] = encodeSystemFields(fields.type, fields.tag);
    const nlohmann::json cache{{"outgoing", std::move(outgoing)},
                               {"systemFields", std::move(systemFields)},
                               {"uploadedFiles", uploadedFiles_}};
    SyncFiles::writePrivately(cachePath(services_.folder), SyncJsonText::dump(cache));
}

void CloudTransport::remember(const CloudRecord& record)
{
    systemFields_[record.name] = SystemFields{record.type, record.tag};
}

void CloudTransport::status(const QString& text) const
{
    if (onStatus_)
        onStatus_(text);
}

std::optional<CloudRecordCodec::Sealing> CloudTransport::sealing() const
{
    if (!key_)
        return std::nullopt;
    return CloudRecordCodec::Sealing{zoneName, *key_};
}

void CloudTransport::send(const std::vector<SyncRecord>& records)
{
    std::vector<std::string> names;
    {
        std::lock_guard lock(lock_);
        for (const auto& record : records) {
            outgoing_.insert_or_assign(record.id, record);
            names.push_back(record.id);
        }
        // On disk before the coordinator saves its emptied pending set.
        persistCache();
    }
    engine_->addPendingRecordSaves(names);
}

void CloudTransport::fetchNow()
{
    std::set<std::string> parked;
    {
        std::lock_guard lock(lock_);
        parked.swap(parked_);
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

SyncEngineDelegate::Readiness CloudTransport::prepare(CloudDatabase& database)
{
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
        std::lock_guard lock(lock_);
        key_ = *key;
    }
    const CloudRecordCodec::Sealing seal{zoneName, *key};
    // The first machine leaves a record sealed under its key; every other machine must open it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto found = database.fetchRecord(zoneName, CloudRecordCodec::keyCheckName);
        if (const auto* error = std::get_if<CloudError>(&found))
            return error->transient ? Readiness::retryLater : Readiness::ready;
        if (const auto& existing = std::get<std::optional<CloudRecord>>(found)) {
            if (CloudRecordCodec::checkKey(*existing, seal) == CloudRecordCodec::KeyCheck::matches)
                return Readiness::ready;
            std::lock_guard lock(lock_);
            key_.reset();
            status(SyncStatusTexts::wrongSyncKey());
            return Readiness::hold;
        }
        const auto check = CloudRecordCodec::makeKeyCheck(seal);
        if (!check)
            return Readiness::retryLater;
        const auto saved = database.modifyRecords(zoneName, {*check}, {});
        if (const auto* error = std::get_if<CloudError>(&saved))
            return error->transient ? Readiness::retryLater : Readiness::ready;
        const auto& results = std::get<CloudSaveResults>(saved);
        if (!results.saved.empty())
            return Readiness::ready;
        // Another machine wrote its check first (read it again), or the server refused (go on: the
        // records that follow report why).
        if (results.failed.empty() || results.failed.front().code != CloudErrorCode::serverRecordChanged)
            return results.failed.empty() || results.failed.front().code != CloudErrorCode::zoneNotFound
                       ? Readiness::ready
                       : Readiness::retryLater;
    }
    return Readiness::retryLater;
}

std::optional<CloudRecord> CloudTransport::recordToSave(const std::string& name)
{
    std::lock_guard lock(lock_);
    const auto waiting = outgoing_.find(name);
    if (waiting == outgoing_.end())
        return std::nullopt;
    const auto seal = sealing();
    if (!seal)
        return std::nullopt;
    std::optional<CloudRecord> base;
    if (const auto fields = systemFields_.find(name); fields != systemFields_.end()) {
        CloudRecord restored;
        restored.name = name;
        restored.type = fields->second.type;
        restored.tag = fields->second.tag;
        base = std::move(restored);
    }
    const bool includeFile = !uploadedFiles_.contains(name);
    auto record = CloudRecordCodec::make(waiting->second, base, *seal, includeFile, fileSource_,
                                         outgoingFolder(services_.folder).toStdString(), services_.log);
    if (!record) {
        outgoing_.erase(waiting);  // never sent; the cache learns it at its next write
        return std::nullopt;
    }
    if (waiting->second.isDeleted())
        uploadedFiles_.erase(name);
    return record;
}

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
                if (services_.log)
                    services_.log([] { return QStringLiteral("sync: the sync account changed"); });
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
        systemFields_.clear();
        persistCache();
    }
    status(SyncStatusTexts::zoneDeleted());
    if (services_.log)
        services_.log([] { return QStringLiteral("sync: the sync zone was deleted"); });
}

void CloudTransport::handleFetchedRecords(const SyncEngineEvent::FetchedRecordZoneChanges& changes)
{
    std::vector<SyncRecord> arrivals;
    bool keyChanged = false;
    {
        std::lock_guard lock(lock_);
        const auto seal = sealing();
        for (const auto& record : changes.modified) {
            remember(record);
            if (!seal)
                continue;
            if (record.name == CloudRecordCodec::keyCheckName) {
                // Another machine sealed the data again under a new key: this one must be told.
                keyChanged = CloudRecordCodec::checkKey(record, *seal) != CloudRecordCodec::KeyCheck::matches;
                continue;
            }
            auto decoded = CloudRecordCodec::decode(record, *seal);
            // Record ids name files here: only the canonical form of our own ids is taken.
            if (!decoded || decoded->id != record.name || !SyncRecordId::isCanonical(decoded->id))
                continue;
            CloudRecordCodec::stageFile(
                record, *decoded, (incomingFolder(services_.folder) + "/").toStdString() + decoded->id, services_.log);
            arrivals.push_back(std::move(*decoded));
        }
        persistCache();
    }
    if (!arrivals.empty() && onReceive_)
        onReceive_(std::move(arrivals));
    if (keyChanged)
        engine_->accountChanged();
}

void CloudTransport::handleSentRecords(const SyncEngineEvent::SentRecordZoneChanges& changes)
{
    std::vector<std::string> resend;
    bool saveZone = false;
    {
        std::lock_guard lock(lock_);
        const auto seal = sealing();
        for (const auto& saved : changes.saved) {
            remember(saved);
            if (saved.hasFile && saved.fileChange == CloudRecord::FileChange::set)
                uploadedFiles_.insert(saved.name);
            if (SyncRecordId::isCanonical(saved.name))
                QFile::remove(outgoingFolder(services_.folder) + "/" + QString::fromStdString(saved.name));
            const auto waiting = outgoing_.find(saved.name);
            if (waiting != outgoing_.end() && seal) {
                const auto decoded = CloudRecordCodec::decode(saved, *seal);
                if (decoded && *decoded == waiting->second)
                    outgoing_.erase(waiting);
            }
        }
        for (const auto& failure : changes.failed) {
            const std::string& name = failure.record.name;
            switch (failure.code) {
            case CloudErrorCode::itemNotFound:
                systemFields_.erase(name);
                resend.push_back(name);
                break;
            case CloudErrorCode::serverRecordChanged:
                if (failure.serverCopy) {
                    remember(*failure.serverCopy);
                    const auto server = seal ? CloudRecordCodec::decode(*failure.serverCopy, *seal) : std::nullopt;
                    const auto waiting = outgoing_.find(name);
                    if (server && waiting != outgoing_.end() && server->id == waiting->second.id
                        && server->type == waiting->second.type)
                        waiting->second = SyncMerge::merge(*server, waiting->second);
                }
                resend.push_back(name);
                break;
            case CloudErrorCode::quotaExceeded:
                status(SyncStatusTexts::storageFull());
                resend.push_back(name);
                break;
            case CloudErrorCode::zoneNotFound:
                resend.push_back(name);
                saveZone = true;
                break;
            default:
                if (failure.description.find("schema") != std::string::npos) {
                    status(SyncStatusTexts::schemaNotReady());
                    parked_.insert(name);
                } else if (services_.log) {
                    const int code = failure.code;
                    services_.log([code] { return QStringLiteral("sync: save failed (%1)").arg(code); });
                }
            }
        }
        persistCache();
    }
    if (saveZone)
        engine_->addPendingZoneSave();
    if (!resend.empty())
        engine_->addPendingRecordSaves(resend);
    if (changes.failed.empty())
        status(SyncStatusTexts::upToDate());
}

}
