#pragma once
#include "app/sync/CloudRecordCodec.h"
#include "app/sync/SyncEngine.h"
#include "app/sync/SyncTransport.h"
#include "platform/SecretStore.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace morvel {

// The transport of sync: one zone of the user's cloud database, kept in step by a SyncEngine on its
// own thread. Records handed over wait in `outgoing` until the server confirms exactly that version;
// arrivals are decoded, their files opened into `incoming`, and handed to onReceive. Files under the
// sync folder: engine-state.json, cloudkit-cache.json, outgoing/ and incoming/.
class CloudTransport final : public SyncTransport,
                             public SyncEngineDelegate,
                             public std::enable_shared_from_this<CloudTransport> {
public:
    static constexpr const char* zoneName = "Morvel";

    // What the transport needs from outside.
    struct Services {
        std::shared_ptr<CloudDatabase> database;
        QString folder;  // the sync folder, Morvel/sync
        // The sync key as stored, read on the engine's thread; unavailable without a Secret Service.
        std::function<SecretStore::Result<std::optional<SyncBytes>>()> syncKey;
        CloudRecordCodec::Log log;
    };

    // Reads the files and starts the engine; the callbacks are set before anything arrives.
    static std::shared_ptr<CloudTransport> start(Services services,
                                                 std::function<void(std::vector<SyncRecord>)> onReceive,
                                                 std::function<void(const QString&)> onStatus,
                                                 CloudRecordCodec::FileSource fileSource);
    ~CloudTransport() override;

    void send(const std::vector<SyncRecord>& records) override;
    // Re-queues parked records and fetches now.
    void fetchNow();
    // The server settings or the sync key changed: look at the account again.
    void accountChanged();

    // For tests: nothing waits to be sent or fetched.
    bool isIdle() const;
    std::size_t outgoingCount() const;

    static QString engineStatePath(const QString& folder) { return folder + "/engine-state.json"; }
    static QString cachePath(const QString& folder) { return folder + "/cloudkit-cache.json"; }
    static QString outgoingFolder(const QString& folder) { return folder + "/outgoing"; }
    static QString incomingFolder(const QString& folder) { return folder + "/incoming"; }

    // SyncEngineDelegate, on the engine's thread.
    void handleEvent(const SyncEngineEvent& event) override;
    std::optional<CloudRecord> recordToSave(const std::string& name) override;
    Readiness prepare(CloudDatabase& database) override;

private:
    // The server's identity of a record: what a save must name to replace that copy.
    struct SystemFields {
        std::string type;
        std::int64_t tag = 0;
    };

    explicit CloudTransport(Services services);
    void loadCache();
    void persistCache();                       // callers hold lock_
    void remember(const CloudRecord& record);  // callers hold lock_
    void status(const QString& text) const;
    std::optional<CloudRecordCodec::Sealing> sealing() const;

    void handleFetchedZoneDeletions(const SyncEngineEvent::FetchedDatabaseChanges& changes);
    void handleFetchedRecords(const SyncEngineEvent::FetchedRecordZoneChanges& changes);
    void handleSentRecords(const SyncEngineEvent::SentRecordZoneChanges& changes);

    Services services_;
    std::function<void(std::vector<SyncRecord>)> onReceive_;
    std::function<void(const QString&)> onStatus_;
    CloudRecordCodec::FileSource fileSource_;

    mutable std::mutex lock_;
    std::map<std::string, SyncRecord> outgoing_;
    std::map<std::string, SystemFields> systemFields_;
    std::set<std::string> uploadedFiles_;
    std::set<std::string> parked_;
    std::optional<SyncBytes> key_;  // read at each prepare

    std::unique_ptr<SyncEngine> engine_;
};

}
