#pragma once
#include "app/sync/CloudRecordCodec.h"
#include "app/sync/CloudRecordIndex.h"
#include "app/sync/SyncEngine.h"
#include "app/sync/SyncTransport.h"
#include "core/sync/SyncCloudStatus.h"
#include "platform/cloud/SecretStore.h"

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
// arrivals are decoded, their files opened into `incoming`, and handed to onReceive. A record that
// does not open, and one that the index says should be there but is not, is reported and counted,
// never passed over in silence. Files under the sync folder: engine-state.json, cloudkit-cache.json,
// outgoing/ and incoming/.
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
        // The key the cache file is sealed under (the sync key); without one it is not written.
        std::optional<SyncBytes> localKey;
    };
    // What it reports, on the engine's thread; each must return quickly and not call the transport.
    struct Callbacks {
        std::function<void(std::vector<SyncRecord>)> onReceive;
        std::function<void(const SyncCloudStatus&)> onStatus;
        // The server's clock as read now.
        std::function<void(Instant)> onServerTime;
        // Records (by name on the server) that the server lost, or holds in an older copy than
        // one it held before: the replica's copies go to it again (putBack).
        std::function<void(std::set<std::string>)> onLost;
        CloudRecordCodec::FileSource fileSource;
    };

    // Reads the files and starts the engine; the callbacks are set before anything arrives.
    static std::shared_ptr<CloudTransport> start(Services services, Callbacks callbacks);
    ~CloudTransport() override;

    void send(const std::vector<SyncRecord>& records) override;
    // Sends records again whole, their files too: the server lost them.
    void putBack(const std::vector<SyncRecord>& records);
    // Re-queues parked records and fetches now; after that fetch, looks for records the server lost.
    void fetchNow();
    // The server settings or the sync key changed: look at the account again.
    void accountChanged();
    // The cache is sealed under this key from now on (written again at once).
    void setLocalKey(const SyncBytes& key);

    // For tests: nothing waits to be sent or fetched.
    bool isIdle() const;
    std::size_t outgoingCount() const;
    // Records on the server that did not open, and records the index names that the server lacks.
    std::set<std::string> unopened() const;
    std::set<std::string> missing() const;

    static QString engineStatePath(const QString& folder) { return folder + "/engine-state.json"; }
    static QString cachePath(const QString& folder) { return folder + "/cloudkit-cache.json"; }
    static QString outgoingFolder(const QString& folder) { return folder + "/outgoing"; }
    static QString incomingFolder(const QString& folder) { return folder + "/incoming"; }

    // SyncEngineDelegate, on the engine's thread.
    void handleEvent(const SyncEngineEvent& event) override;
    // A record id, or the name of a shard of the index.
    std::optional<CloudRecord> recordToSave(const std::string& name) override;
    Readiness prepare(CloudDatabase& database) override;

private:
    // The server's identity of a record: what a save must name to replace that copy; and the
    // latest edit a copy of it on the server carried (SyncMerge::latestEdit), which a later copy
    // never goes below.
    struct SystemFields {
        std::string type;
        std::int64_t tag = 0;
        double latestEdit = 0;
    };

    explicit CloudTransport(Services services);
    // False when there was no cache, or it did not decode.
    bool loadCache();
    void persistCache();  // callers hold lock_
    // Callers hold lock_; the latest edit never goes down.
    void remember(const CloudRecord& record, std::optional<double> latestEdit = std::nullopt);
    void status(const SyncCloudStatus& status) const;
    void log(const QString& line) const;
    std::optional<CloudRecordCodec::Sealing> sealing() const;
    // The status of a transport with nothing left to do: up to date, or what did not open.
    SyncCloudStatus settledStatus() const;  // callers hold lock_
    // The id a record sent from here went under `name` for; empty when unknown.
    std::string idOf(const CloudRecord& record, const std::optional<CloudRecordCodec::Sealing>& seal) const;
    Readiness checkKey(CloudDatabase& database, const CloudRecordCodec::Sealing& seal);

    void handleFetchedZoneDeletions(const SyncEngineEvent::FetchedDatabaseChanges& changes);
    void handleFetchedRecords(const SyncEngineEvent::FetchedRecordZoneChanges& changes);
    // A record that did not open, or went back to an older copy: logged and counted once.
    void unopenable(const CloudRecord& record, CloudRecordCodec::Unopened why);  // callers hold lock_
    void replayed(const CloudRecord& record);                                    // callers hold lock_
    // After a complete fetch: whether the names the index lacks on the server changed.
    bool lookForMissing();  // callers hold lock_
    void handleSentRecords(const SyncEngineEvent::SentRecordZoneChanges& changes);
    // The records this computer knows on the server that the server no longer has: logged, and
    // put back. Runs on the engine's thread, between its calls.
    void lookForLost();

    Services services_;
    Callbacks callbacks_;

    mutable std::mutex lock_;
    std::map<std::string, SyncRecord> outgoing_;        // by record id
    std::map<std::string, SystemFields> systemFields_;  // by name on the server
    std::set<std::string> uploadedFiles_;               // record ids
    std::set<std::string> parked_;                      // record ids
    std::map<std::string, std::string> idsByName_;      // names of records built here, until answered
    std::set<std::string> unopened_;                    // names on the server
    CloudRecordIndex index_;
    std::set<std::string> missing_;  // names, as of the last complete fetch
    std::optional<SyncBytes> key_;   // read at each prepare
    bool lookForLost_ = false;       // after the next complete fetch
    bool connected_ = false;         // said so; the engine's thread alone

    std::unique_ptr<SyncEngine> engine_;
};

}
