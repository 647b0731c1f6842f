#pragma once
#include "app/shell/Published.h"
#include "app/sync/CloudTransport.h"
#include "app/sync/SyncFileWriter.h"
#include "core/sync/SyncClipSnapshot.h"
#include "core/sync/SyncPinboardSnapshot.h"
#include "core/sync/SyncReplica.h"
#include "core/sync/SyncScope.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace morvel {

class AppDefaults;
class ClipboardStore;
class SettingsStore;

// What the coordinator uses from outside.
struct SyncCoordinatorServices {
    ClipboardStore& store;
    const SettingsStore& settings;
    AppDefaults& defaults;
    Scheduler& scheduler;
    QString syncFolder;  // Morvel/sync
    // A backend is built in: sync can connect at all.
    bool canReachCloud = true;
    // A new database client for each connection, and the sync key as stored (read off the main thread).
    std::function<std::shared_ptr<CloudDatabase>()> database;
    std::function<SecretStore::Result<std::optional<SyncBytes>>()> syncKey;
    std::function<void(const std::function<QString()>& message)> captureLog;
};

// Drives sync inside the application: owns the replica of the clip history and pinboards, turns the
// store's changes into replica operations (600 ms after the last change), hands pending records to the
// transport, and applies what arrives from other computers. Main thread only, except the file lookup
// the transport calls from its engine's thread.
class SyncCoordinator final : public QObject {
    Q_OBJECT
public:
    static constexpr double debounceSeconds = 0.6;
    static constexpr double safetyFetchSeconds = 900;
    static constexpr const char* betaKey = "morvel.syncBeta";
    static constexpr const char* deviceIDKey = "morvel.sync.deviceID";

    // Loads the state file, or starts a fresh replica for this computer.
    explicit SyncCoordinator(SyncCoordinatorServices services, QObject* parent = nullptr);
    ~SyncCoordinator() override;

    // Follows the sync settings and the store from now on.
    void start();

    const Published<int>& pendingCount() const { return pendingCount_; }
    const Published<bool>& isRunning() const { return isRunning_; }
    const Published<std::optional<QString>>& cloudStatus() const { return cloudStatus_; }
    bool canReachCloud() const { return services_.canReachCloud; }
    // The sync server's settings or the sync key changed.
    void accountChanged();
    // For tests and benchmarks.
    CloudTransport* transport() const { return transport_.get(); }
    // Returns once the state file holds the last flush.
    void drainStateFile() { stateWriter_->drain(); }
    const SyncReplica& replica() const { return replica_; }
    static QString statePath(const QString& syncFolder) { return syncFolder + "/state.json"; }

private:
    // The map of payload files the transport reads from its own thread.
    struct FileTable {
        std::mutex lock;
        std::map<std::string, std::string> paths;
    };

    void applySettings();
    void connect(bool on);
    void setTransport(std::shared_ptr<CloudTransport> transport);
    void scheduleSafetyFetch();
    void flush();
    void scheduleCapture();

    // Outgoing.
    void capture();
    // The capture's diff and apply without its flush; the number of operations recorded.
    std::size_t record();
    void fingerprintNewFiles();
    std::vector<SyncClipSnapshot> snapshotClips();
    std::vector<SyncPinboardSnapshot> snapshotPinboards() const;
    SyncBytes payloadKey(const std::string& id);

    // Incoming.
    void receive(const std::vector<SyncRecord>& records);

    // State file and device identifier.
    void load();
    void persist() const;
    std::string deviceID() const;
    void log(const QString& text) const;

    SyncCoordinatorServices services_;
    Published<int> pendingCount_{0};
    Published<bool> isRunning_{false};
    Published<std::optional<QString>> cloudStatus_{std::nullopt};
    Scheduler::Token safetyFetch_ = 0;
    Scheduler::Token debounce_ = 0;
    bool settingsQueued_ = false;
    std::shared_ptr<CloudTransport> transport_;
    std::uint64_t connection_ = 0;
    SyncReplica replica_{std::string()};
    std::map<std::string, std::string> fileHashes_;
    std::map<std::string, SyncBytes> fileKeys_;
    std::unordered_map<std::string, std::pair<std::string, std::string>> textHashes_;  // id: text, fingerprint
    bool hashing_ = false;
    std::shared_ptr<FileTable> files_ = std::make_shared<FileTable>();
    std::vector<SyncClipSnapshot> lastClips_;
    std::vector<SyncPinboardSnapshot> lastPinboards_;
    // The settings the last clip snapshots were taken under.
    SyncScope lastScope_ = SyncScope::pinboardsOnly;
    bool lastSyncSensitive_ = false;
    bool started_ = false;
    // Last: written out before anything else goes at destruction.
    std::unique_ptr<SyncFileWriter> stateWriter_;
};

}
