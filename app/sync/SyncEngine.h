#pragma once
#include "app/sync/SyncEngineEvent.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace morvel {

// Keeps one zone of a cloud database in step on a thread of its own: saves the zone, sends pending
// record saves in batches (first added, first sent; a name pending twice is sent once), fetches
// changes when asked or when the server says another client wrote, and watches the account. Whole
// calls that fail transiently are retried with a growing pause and are never reported as failed
// saves. The state (account, change token, pending saves) is reported for the owner to store
// verbatim. Every member may be called from any thread.
class SyncEngine {
public:
    struct Configuration {
        std::shared_ptr<CloudDatabase> database;
        std::string zone;
        std::optional<std::string> state;  // a serialisation from an earlier StateUpdate
        std::string fileFolder;            // where fetched files are put while their event is handled
    };
    static constexpr std::size_t batchRecords = 200;
    static constexpr std::size_t batchBytes = 8 * 1024 * 1024;  // a larger single record goes alone
    static constexpr std::size_t fetchPage = 200;
    static constexpr double firstRetry = 1;
    static constexpr double longestRetry = 120;

    // The delegate is held weakly: once it is gone the engine calls nothing.
    SyncEngine(Configuration configuration, std::weak_ptr<SyncEngineDelegate> delegate);
    // Starts the thread; the delegate hears from it only from here on.
    void start();
    // Stops the thread; a call in flight is abandoned after a short wait.
    ~SyncEngine();
    SyncEngine(const SyncEngine&) = delete;
    SyncEngine& operator=(const SyncEngine&) = delete;

    void addPendingZoneSave();
    void addPendingRecordSaves(const std::vector<std::string>& names);
    void fetchChanges();
    // The account's settings may have changed: look again, and retry what waits.
    void accountChanged();
    // For tests: the engine has nothing to send, fetch or retry.
    bool isIdle() const;

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

}
