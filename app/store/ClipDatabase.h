#pragma once
#include "app/store/ClipRecord.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace morvel {

// The clip records in one SQLite file (WAL), one column per record attribute, every value bound.
// The columns are described once, in ClipColumns.h.
// Works like an object context: changes are queued in order and written by save() in one
// transaction; a failed save keeps them queued so the next save tries again.
class ClipDatabase {
public:
    enum class Column {
        contentData,
        categoryRaw,
        timestamp,
        sourceApp,
        sourceAppID,
        isPinned,
        pinboardName,
        rtfData,
        smartTag,
        summary,
        linkTitle,
        linkDescription,
        linkSiteName,
        linkImageFilename,
        linkIconFilename,
        imageTags,
        imageOCRText,
        imageFormat,
        colorName,
        colorFamily,
        sourceURL,
        sourceSiteName,
        isSensitive,
        note,
        figmaArchive,
        reminderData,
        ownTags,
        htmlData
    };
    static constexpr std::size_t columnCount = static_cast<std::size_t>(Column::htmlData) + 1;
    // Absent, text or bytes (by column), a time, or a flag.
    using Value = std::variant<std::monostate, std::string, double, bool>;
    using Changes = std::vector<std::pair<Column, Value>>;
    static Value optional(const std::optional<std::string>& value) { return value ? Value(*value) : Value(); }

    ~ClipDatabase();
    ClipDatabase(const ClipDatabase&) = delete;
    ClipDatabase& operator=(const ClipDatabase&) = delete;

    // The store version this program writes (PRAGMA user_version).
    static constexpr int kVersion = 1;

    // Opens or creates the file; nothing and an error text when it cannot be read, or was written
    // by a newer version. Then the file is left as it was: it is read before anything is written,
    // and a lower version than its own is never written into it.
    static std::unique_ptr<ClipDatabase> open(const std::string& path, std::string* error = nullptr);

    void setBusyTimeout(int milliseconds);

    // Hands every record to `visit` as it is read, newest first (ties: later insert first). False
    // when the read fails part way.
    bool forEachRecord(const std::function<void(ClipRecord&&)>& visit, std::string* error = nullptr);
    // Every record, newest first. Nothing when the read fails.
    std::optional<std::vector<ClipRecord>> fetchAll(std::string* error = nullptr);

    // Queued changes. Inserting an existing id overwrites that record.
    void insert(ClipRecord record);
    // Skipped (false) when no record has the id.
    bool update(const std::string& id, Changes changes);
    void remove(const std::string& id);
    void removeAll();

    // Whether a record with the id is stored or queued (an undecodable row counts).
    bool contains(const std::string& id);
    bool hasChanges() const { return !pending_.empty(); }
    // The records that queued changes write or change (a later delete ends their changes).
    std::set<std::string> changedRecords() const;
    // Writes the queued changes; on failure returns the error and keeps them queued.
    std::optional<std::string> save();

private:
    struct Upsert {
        ClipRecord record;
    };
    struct Update {
        std::string id;
        Changes changes;
    };
    struct Delete {
        std::string id;
    };
    struct DeleteAll {};
    using Operation = std::variant<Upsert, Update, Delete, DeleteAll>;

    explicit ClipDatabase(sqlite3* db);
    std::optional<int> userVersion(std::string* error);
    bool exec(const char* sql, std::string* error);
    // Adds the columns that a file made by an earlier version lacks.
    bool addMissingColumns(std::string* error);
    sqlite3_stmt* prepare(const std::string& sql);
    bool run(const Operation& operation);
    bool bind(sqlite3_stmt* statement, int index, Column column, const Value& value);
    std::string lastError() const;

    sqlite3* db_;
    std::vector<Operation> pending_;
    std::vector<std::pair<std::string, sqlite3_stmt*>> statements_;
};

}
