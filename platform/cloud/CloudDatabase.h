#pragma once
#include "core/base/Instant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace morvel {

// One record of a zone as the server keeps it: a type word, an opaque payload, the server's change
// tag and an optional file. The payload is sealed before it gets here; the server cannot read it.
struct CloudRecord {
    // What a save does to the record's file.
    enum class FileChange { keep, clear, set };

    std::string name;
    std::string type;
    std::vector<std::uint8_t> payload;
    // The server's change tag of the copy this one was based on; 0 for a record the server has not seen.
    std::int64_t tag = 0;
    FileChange fileChange = FileChange::keep;
    // A save with FileChange::set uploads this file; a fetched record's file is downloaded here (empty
    // when the record has none).
    std::string filePath;
    // Fetched and conflicting copies: whether the server holds a file for the record.
    bool hasFile = false;

    bool operator==(const CloudRecord&) const = default;
};

// Why a call failed as a whole. Transient failures (no connection, the server restarting) are
// retried by the caller; the others are reported.
struct CloudError {
    std::string description;
    bool transient = false;
};

// The codes of a failed record save.
struct CloudErrorCode {
    static constexpr int itemNotFound = 11;         // the record is gone from the server
    static constexpr int serverRecordChanged = 14;  // the server holds a newer copy
    static constexpr int quotaExceeded = 25;
    static constexpr int zoneNotFound = 26;
    static constexpr int other = 1;
};

struct CloudSaveFailure {
    CloudRecord record;  // the record as it was handed to the save
    int code = CloudErrorCode::other;
    std::string description;
    std::optional<CloudRecord> serverCopy;  // with serverRecordChanged
};

struct CloudSaveResults {
    std::vector<CloudRecord> saved;  // with their new tags
    std::vector<CloudSaveFailure> failed;
};

// Where a reader of a zone's changes has got to. The incarnation changes when the zone is deleted
// and made again. Every record of a sequence below `sequence` has been read, and those of
// `sequence` itself: all of them when `afterName` is empty, else those up to that name.
struct CloudChangeToken {
    std::string incarnation;
    std::int64_t sequence = 0;
    std::string afterName;

    bool operator==(const CloudChangeToken&) const = default;
};

struct CloudChanges {
    std::vector<CloudRecord> modified;
    bool zoneDeleted = false;
    std::optional<CloudChangeToken> token;
    bool moreComing = false;
};

enum class CloudAccountStatus { available, noAccount, restricted, couldNotDetermine, temporarilyUnavailable };

template <class T>
using CloudResult = std::variant<T, CloudError>;

// The cloud database that sync and the probe use: one private zone per user, records with
// compare-and-set on a change tag, files saved with their record, a change feed, and a wait for
// changes made elsewhere. Every call blocks; one thread uses an instance at a time, except for
// interrupt(), which any thread may call.
class CloudDatabase {
public:
    virtual ~CloudDatabase() = default;

    // Names the account (server and user) for telling a switch; empty when none is set up.
    virtual std::string accountIdentity() = 0;
    // A failure that is not transient means the server turned the account away (its reason).
    virtual CloudResult<CloudAccountStatus> accountStatus() = 0;
    // The server's clock now, which orders the edits of computers whose clocks disagree.
    virtual CloudResult<Instant> serverTime() = 0;
    // Saving an existing zone succeeds.
    virtual CloudResult<std::monostate> saveZone(const std::string& zone) = 0;
    virtual CloudResult<std::monostate> deleteZone(const std::string& zone) = 0;
    // Saves and deletes in one transaction; each save succeeds or fails on its own.
    virtual CloudResult<CloudSaveResults> modifyRecords(const std::string& zone, const std::vector<CloudRecord>& saves,
                                                        const std::vector<std::string>& deletions) = 0;
    // One record by name, its file not fetched; nothing when there is none.
    virtual CloudResult<std::optional<CloudRecord>> fetchRecord(const std::string& zone, const std::string& name) = 0;
    // The names of every record the zone holds (none when it does not exist).
    virtual CloudResult<std::vector<std::string>> recordNames(const std::string& zone) = 0;
    // Records changed after the token (all of them without one), at most `limit` per call, files
    // downloaded into `fileFolder`. A token of an earlier incarnation reports the zone deleted.
    virtual CloudResult<CloudChanges> fetchChanges(const std::string& zone,
                                                   const std::optional<CloudChangeToken>& since, std::size_t limit,
                                                   const std::string& fileFolder) = 0;
    // Returns true when another client changed the zone, false on interrupt() or when the time is up.
    virtual bool waitForChanges(double timeoutSeconds) = 0;
    virtual void interrupt() = 0;
    // Forgets the connection, so that the next call reads the account's settings afresh.
    virtual void reset() = 0;
};

}
