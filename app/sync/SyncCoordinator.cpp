/*
 * Connects and disconnects sync as the settings change, and moves records between the replica and
 * the transport. Settings changes end in applySettings(), which publishes the running state, has
 * the key read, connects and captures; store changes reach capture() through a debounce timer. The
 * transport's callbacks queue their work onto the main thread before touching the replica or the
 * published values. flush() is the common last step: it sends what is outgoing, publishes the
 * pending count and persists.
 */
#include "app/sync/SyncCoordinator.h"

#include "app/defaults/AppDefaults.h"
#include "app/shell/SettingsStore.h"
#include "app/store/ClipboardStore.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace morvel {

SyncCoordinator::SyncCoordinator(SyncCoordinatorServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , stateWriter_(std::make_unique<SyncFileWriter>(statePath(services_.syncFolder)))
{
    // With a single thread, the jobs of this pool can never overlap.
    keys_.setMaxThreadCount(1);
    load();
}

SyncCoordinator::~SyncCoordinator()
{
    // Both timers' callbacks capture a bare this, so a pending one must be dropped before the
    // object goes.
    services_.scheduler.cancel(safetyFetch_);
    services_.scheduler.cancel(debounce_);
}

void SyncCoordinator::log(const QString& text) const
{
    if (services_.captureLog)
        services_.captureLog([text] { return text; });
}

void SyncCoordinator::start()
{
    // A second call would subscribe and connect everything twice.
    if (started_)
        return;
    started_ = true;
    // A change of any of the three settings delivers all three, once per turn of the loop.
    const auto settingsChanged = [this](const auto&) {
        if (settingsQueued_)
            return;
        settingsQueued_ = true;
        services_.scheduler.schedule(0, [this] {
            // Cleared before the settings are applied, so a change made while applying queues
            // another round.
            settingsQueued_ = false;
            applySettings();
        });
    };
    services_.settings.syncEnabled().subscribe(this, settingsChanged);
    services_.settings.syncScope().subscribe(this, settingsChanged);
    services_.settings.syncSensitive().subscribe(this, settingsChanged);

    QObject::connect(&services_.store, &ClipboardStore::itemsChanged, this, &SyncCoordinator::scheduleCapture);
    QObject::connect(&services_.store, &ClipboardStore::pinboardsChanged, this, &SyncCoordinator::scheduleCapture);
    QObject::connect(&services_.store, &ClipboardStore::pinboardMetaChanged, this, &SyncCoordinator::scheduleCapture);
}

void SyncCoordinator::applySettings()
{
    // The defaults flag is read only while the setting is on.
    const bool running = services_.settings.syncEnabled().get() && services_.defaults.boolValue(betaKey);
    // Published before connect(), whose flush() sends only while isRunning_ is true.
    isRunning_.publish(running);
    // The key seals what sync keeps on disk; it is read once sync runs, never at start-up alone.
    if (running && !stateKey_ && !readingKey_)
        readKey();
    connect(running);
    // Store changes made while sync was off were not captured; this diff against the old baseline
    // finds them.
    if (running)
        capture();
}

void SyncCoordinator::scheduleCapture()
{
    // Each change restarts the wait: changes at 0, 0.4 and 0.8 s give one capture at 1.4 s.
    services_.scheduler.cancel(debounce_);
    debounce_ = services_.scheduler.schedule(debounceSeconds, [this] {
        debounce_ = 0;
        if (isRunning_.get())
            capture();
    });
}

void SyncCoordinator::connect(bool on)
{
    if (!services_.canReachCloud)
        return;
    if (on) {
        // An existing transport is kept. Without the loaded state there is no connection yet,
        // since setTransport() would flush a replica that is not the saved one.
        if (transport_ || !loaded_)
            return;
        QPointer<SyncCoordinator> self(this);
        // Work queued under connection 1 is dropped once a disconnection has raised the number to
        // 2.
        const std::uint64_t connection = ++connection_;
        // Each callback queues its work onto the main thread; a status or clock reading queued by an
        // earlier connection must not outlive its disconnection.
        const auto later = [self, connection](auto work) {
            QMetaObject::invokeMethod(
                qApp,
                [self, connection, work = std::move(work)]() mutable {
                    if (self && self->connection_ == connection)
                        work(*self);
                },
                Qt::QueuedConnection);
        };
        CloudTransport::Callbacks callbacks;
        callbacks.onStatus = [later](const SyncCloudStatus& status) {
            later([status](SyncCoordinator& coordinator) { coordinator.cloudStatus_.publish(status); });
        };
        callbacks.onServerTime = [later](Instant serverNow) {
            later([serverNow](SyncCoordinator& coordinator) { coordinator.serverTimeRead(serverNow); });
        };
        callbacks.onLost = [later](std::set<std::string> names) {
            later([names = std::move(names)](SyncCoordinator& coordinator) { coordinator.putBack(names); });
        };
        // Received records carry no connection number: a batch queued before a disconnection is
        // still applied, as long as the coordinator exists.
        callbacks.onReceive = [self](std::vector<SyncRecord> records) {
            QMetaObject::invokeMethod(
                qApp,
                [self, records = std::move(records)] {
                    if (self)
                        self->receive(records);
                },
                Qt::QueuedConnection);
        };
        // Called on the engine's thread under the transport's lock: it takes only the file table's.
        std::weak_ptr<FileTable> files = files_;
        // The weak reference lets the engine's thread ask even after the coordinator is gone; it
        // then gets no path. The path is copied out under the lock, because snapshotClips()
        // replaces the whole map.
        callbacks.fileSource = [files](const std::string& id) -> std::optional<std::string> {
            const auto table = files.lock();
            if (!table)
                return std::nullopt;
            std::lock_guard lock(table->lock);
            const auto found = table->paths.find(id);
            return found == table->paths.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        CloudTransport::Services transportServices{services_.database(), services_.syncFolder, services_.syncKey,
                                                   services_.captureLog, stateKey_};
        // Setting the transport flushes, so waiting records are handed over before the first fetch
        // is requested.
        setTransport(CloudTransport::start(std::move(transportServices), std::move(callbacks)));
        scheduleSafetyFetch();
        transport_->fetchNow();
        log(QStringLiteral("sync: connecting to the sync server"));
        return;
    }
    if (!transport_)
        return;
    services_.scheduler.cancel(safetyFetch_);
    safetyFetch_ = 0;
    // This still flushes: with no transport nothing is sent, but the count is published and the
    // state persisted.
    setTransport(nullptr);
    // Raised so that a status still queued by this connection cannot replace the empty one
    // published next.
    ++connection_;
    cloudStatus_.publish(std::nullopt);
    log(QStringLiteral("sync: disconnected from the sync server"));
}

void SyncCoordinator::scheduleSafetyFetch()
{
    // The timer must not keep a dropped transport alive. Each run schedules the next, 900 s later,
    // and the chain ends once the transport is gone.
    std::weak_ptr<CloudTransport> weak = transport_;
    safetyFetch_ = services_.scheduler.schedule(safetyFetchSeconds, [this, weak] {
        safetyFetch_ = 0;
        if (const auto transport = weak.lock()) {
            transport->fetchNow();
            scheduleSafetyFetch();
        }
    });
}

void SyncCoordinator::setTransport(std::shared_ptr<CloudTransport> transport)
{
    transport_ = std::move(transport);
    flush();
}

void SyncCoordinator::putBack(const std::set<std::string>& names)
{
    // Names are keyed by the sync key, read off this thread: until it is in, they wait.
    if (!transport_ || !stateKey_) {
        waitingPutBack_.insert(names.begin(), names.end());
        return;
    }
    // A record's server name is computed from its id and the key, so the whole replica is walked
    // and each name compared. Names that match no record are ignored.
    const CloudRecordCodec::Sealing sealing{CloudTransport::zoneName, *stateKey_};
    std::vector<SyncRecord> records;
    for (const auto& [id, record] : replica_.records())
        if (names.contains(CloudRecordCodec::cloudName(id, sealing)))
            records.push_back(record);
    if (!records.empty())
        transport_->putBack(records);
}

void SyncCoordinator::serverTimeRead(Instant serverNow)
{
    // If the server reads 1000 while this computer reads 990, the offset is 10 and now() adds 10
    // to each local reading.
    clockOffset_ = serverNow - services_.scheduler.clock().now();
}

Instant SyncCoordinator::now() const { return services_.scheduler.clock().now() + clockOffset_; }

void SyncCoordinator::accountChanged()
{
    readKey();
    if (transport_)
        transport_->accountChanged();
}

void SyncCoordinator::flush()
{
    // Outgoing records are taken only when there is a transport to receive them; otherwise they
    // stay in the replica for a later flush. Persisting comes last, so the saved state includes
    // the taking.
    if (transport_ && isRunning_.get()) {
        auto outgoing = replica_.takeOutgoing();
        if (!outgoing.empty())
            transport_->send(outgoing);
    }
    pendingCount_.publish(static_cast<int>(replica_.pending().size()));
    persist();
}

}
