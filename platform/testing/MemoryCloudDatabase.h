#pragma once
#include "platform/cloud/CloudDatabase.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace morvel {

// The server side of the in-memory cloud: zones, records and files shared by every client made on
// it. Thread-safe. Tests reach in to break things: injected save failures, a zone deleted, the
// server down.
class MemoryCloudDatabase;

class MemoryCloudServer {
public:
    struct StoredRecord {
        std::string type;
        std::vector<std::uint8_t> payload;
        std::int64_t tag = 0;
        std::int64_t sequence = 0;
        std::optional<std::vector<std::uint8_t>> file;
    };
    struct Zone {
        std::string incarnation;
        std::int64_t sequence = 0;
        std::map<std::string, StoredRecord> records;
    };

    // A save of this record name fails with the code and description, `times` times.
    void failSaves(const std::string& name, int code, std::string description, int times = 1);
    // Every save fails with the quota code while set.
    void setQuotaFull(bool full);
    // Every call fails as a whole, transiently, while set.
    void setDown(bool down);
    // Logins are turned away with this reason while it is not empty.
    void refuseLogins(std::string reason);
    void deleteZone(const std::string& owner, const std::string& zone);
    std::map<std::string, StoredRecord> records(const std::string& owner, const std::string& zone) const;

private:
    friend class MemoryCloudDatabase;
    struct Failure {
        int code;
        std::string description;
        int times;
    };
    void notifyOthers(const MemoryCloudDatabase* writer);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::pair<std::string, std::string>, Zone> zones_;
    std::map<std::string, Failure> failures_;
    std::int64_t nextTag_ = 1;
    std::int64_t nextIncarnation_ = 1;
    std::set<MemoryCloudDatabase*> clients_;
    bool quotaFull_ = false;
    bool down_ = false;
    std::string refusal_;
};

// One client of a MemoryCloudServer, signed in as `owner` (empty: no account).
class MemoryCloudDatabase final : public CloudDatabase {
public:
    MemoryCloudDatabase(std::shared_ptr<MemoryCloudServer> server, std::string owner);
    ~MemoryCloudDatabase() override;

    std::string accountIdentity() override;
    CloudResult<CloudAccountStatus> accountStatus() override;
    CloudResult<Instant> serverTime() override;
    CloudResult<std::monostate> saveZone(const std::string& zone) override;
    CloudResult<std::monostate> deleteZone(const std::string& zone) override;
    CloudResult<CloudSaveResults> modifyRecords(const std::string& zone, const std::vector<CloudRecord>& saves,
                                                const std::vector<std::string>& deletions) override;
    CloudResult<std::optional<CloudRecord>> fetchRecord(const std::string& zone, const std::string& name) override;
    CloudResult<std::vector<std::string>> recordNames(const std::string& zone) override;
    CloudResult<CloudChanges> fetchChanges(const std::string& zone, const std::optional<CloudChangeToken>& since,
                                           std::size_t limit, const std::string& fileFolder) override;
    bool waitForChanges(double timeoutSeconds) override;
    void interrupt() override;
    void reset() override {}

private:
    friend class MemoryCloudServer;
    std::optional<CloudError> unavailable() const;

    std::shared_ptr<MemoryCloudServer> server_;
    std::string owner_;
    // Guarded by the server's mutex.
    bool notified_ = false;
    bool interrupted_ = false;
};

}
