#pragma once
#include "app/shell/Published.h"
#include "app/sync/CloudTransport.h"
#include "app/sync/SyncFileWriter.h"
#include "core/sync/SyncClipSnapshot.h"
#include "core/sync/SyncCloudStatus.h"
#include "core/sync/SyncPinboardSnapshot.h"
#include "core/sync/SyncReplica.h"
#include "core/sync/SyncScope.h"
#include "platform/time/Scheduler.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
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

    // Loads the state file, or starts a fresh replica for this computer. A state file sealed under the
    // sync key is loaded once the key is read (off the main thread, at start); until then nothing is
    // captured or sent, and what changes meanwhile is found by the first capture after.
    explicit SyncCoordinator(SyncCoordinatorServices services, QObject* parent = nullptr);
    ~SyncCoordinator() override;

    // Follows the sync settings and the store from now on.
    void start();

    const Published<int>& pendingCount() const { return pendingCount_; }
    const Published<bool>& isRunning() const { return isRunning_; }
    const Published<std::optional<SyncCloudStatus>>& cloudStatus() const { return cloudStatus_; }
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
    // The server's clock as the transport read it: local edits are stamped by it from now on.
    void serverTimeRead(Instant serverNow);
    // Records (by name on the server) that the server lost or holds older: ours go again.
    void putBack(const std::set<std::string>& names);
    // The time local edits are stamped with.
    Instant now() const;

    // Outgoing.
    void capture();
    // The capture's diff and apply without its flush; the number of operations recorded.
    std::size_t record();
    void fingerprintNewFiles();
    std::vector<SyncClipSnapshot> snapshotClips();
    // The snapshots become the baseline of the next capture, which compares no text: none is kept.
    void keepAsBaseline(std::vector<SyncClipSnapshot> clips);
    std::vector<SyncPinboardSnapshot> snapshotPinboards() const;
    SyncBytes payloadKey(const std::string& id);

    // Incoming.
    void receive(const std::vector<SyncRecord>& records);

    // State file and device identifier.
    void load();
    // Takes the state from the file's JSON; false when it does not decode.
    bool restore(const std::string& text);
    void fresh();
    // The state file and the transport's cache are sealed under the sync key: read it again.
    void readKey();
    void keyRead(const std::optional<SyncBytes>& key, const SyncCloudStatus& withoutKey);
    void persist();
    std::string deviceID() const;
    void log(const QString& text) const;

    SyncCoordinatorServices services_;
    Published<int> pendingCount_{0};
    Published<bool> isRunning_{false};
    Published<std::optional<SyncCloudStatus>> cloudStatus_{std::nullopt};
    Scheduler::Token safetyFetch_ = 0;
    Scheduler::Token debounce_ = 0;
    bool settingsQueued_ = false;
    std::shared_ptr<CloudTransport> transport_;
    std::uint64_t connection_ = 0;
    SyncReplica replica_{std::string()};
    std::map<std::string, std::string> fileHashes_;
    std::map<std::string, SyncBytes> fileKeys_;
    // The fingerprint of each text clip and the text it was taken of, watched but not held: it stands
    // while the store keeps that same text.
    struct TextFingerprint {
        std::weak_ptr<const HeldText> text;
        std::string hash;
    };
    std::unordered_map<std::string, TextFingerprint> textHashes_;
    bool hashing_ = false;
    std::shared_ptr<FileTable> files_ = std::make_shared<FileTable>();
    std::vector<SyncClipSnapshot> lastClips_;
    std::vector<SyncPinboardSnapshot> lastPinboards_;
    // The settings the last clip snapshots were taken under.
    SyncScope lastScope_ = SyncScope::pinboardsOnly;
    bool lastSyncSensitive_ = false;
    // How far the server's clock is ahead of this computer's (kept in the state file).
    double clockOffset_ = 0;
    bool started_ = false;
    // The state in memory is the saved one (or fresh); false while a sealed file waits for the key.
    bool loaded_ = true;
    std::optional<std::string> sealedState_;
    // The sync key as last read: the state file and the transport's cache are sealed under it.
    std::optional<SyncBytes> stateKey_;
    bool readingKey_ = false;
    // Records the server lost, named by the key not yet read.
    std::set<std::string> waitingPutBack_;
    bool unsaved_ = false;  // a write waits for the key
    QThreadPool keys_;
    // Last: written out before anything else goes at destruction.
    std::unique_ptr<SyncFileWriter> stateWriter_;
};

}
