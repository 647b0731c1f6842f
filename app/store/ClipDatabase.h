#pragma once
#include "app/store/ClipRecord.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace morvel {

class HeldText;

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
        htmlData,
        textApart,
        pixelSize
    };
    static constexpr std::size_t columnCount = static_cast<std::size_t>(Column::pixelSize) + 1;
    // Absent, text or bytes (by column), a time, or a flag.
    using Value = std::variant<std::monostate, std::string, double, bool>;
    using Changes = std::vector<std::pair<Column, Value>>;
    static Value optional(const std::optional<std::string>& value) { return value ? Value(*value) : Value(); }
    // A value as bound: texts and bytes are not copied, so what they view outlives the statement's run.
    using Bound = std::variant<std::monostate, std::string_view, double, bool>;

    ~ClipDatabase();
    ClipDatabase(const ClipDatabase&) = delete;
    ClipDatabase& operator=(const ClipDatabase&) = delete;

    // The store version this program writes (PRAGMA user_version). 2: a text's content in its
    // compact form (ClipContent::encode), no longer JSON.
    static constexpr int kVersion = 2;

    // Opens or creates the file; nothing and an error text when it cannot be read, or was written
    // by a newer version. Then the file is left as it was: it is read before anything is written,
    // and a lower version than its own is never written into it. A file of an earlier version is
    // marked as this one; its clips stay as they were (both forms read).
    static std::unique_ptr<ClipDatabase> open(const std::string& path, std::string* error = nullptr);

    void setBusyTimeout(int milliseconds);

    // The same file, for reading only (another thread reads the history through it).
    static std::unique_ptr<ClipDatabase> openReader(const std::string& path, std::string* error = nullptr);

    // Hands every record to `visit` as it is read, newest first (ties: later insert first). False
    // when the read fails part way.
    bool forEachRecord(const std::function<void(ClipRecord&&)>& visit, std::string* error = nullptr);
    // Where a record stands in that order: its time, then its place in the file.
    struct Place {
        Instant timestamp = 0;
        std::int64_t row = 0;
    };
    // The next `count` records in that order after `after` (from the newest when none), handed to
    // `visit` as they are read; the place of the last one (none when there was none). Nothing when
    // the read fails.
    struct Page {
        std::size_t records = 0;
        std::optional<Place> last;
    };
    std::optional<Page> readPage(const std::optional<Place>& after, std::size_t count,
                                 const std::function<void(ClipRecord&&)>& visit, std::string* error = nullptr);
    // Every record, newest first. Nothing when the read fails.
    std::optional<std::vector<ClipRecord>> fetchAll(std::string* error = nullptr);

    // Queued changes. Inserting an existing id overwrites that record.
    void insert(ClipRecord record);
    // Skipped (false) when no record has the id.
    bool update(const std::string& id, Changes changes);
    void remove(const std::string& id);
    void removeAll();

    // A record whose content is a long text, written apart: queued like insert(), it hands back
    // the work that writes the text as it is into a file of its own (LongTextFile), to run once on
    // another thread; the text is never encoded nor held twice. The record, which says so
    // (`textApart`), is written with the queued changes once the file is; until then it and what is
    // queued after it wait. A text whose file could not be written goes into the row.
    static constexpr std::size_t apartBytes = std::size_t{1} << 20;
    std::function<void()> insertApart(ClipRecord record, std::shared_ptr<const HeldText> text);
    // The file of a record's text written apart (LongTextFile::read reads it on any thread);
    // nothing for an id that is no plain file name.
    std::optional<std::string> textApartPath(const std::string& id) const;
    // Where the texts written apart are.
    std::string textsFolder() const;
    // The file's path.
    std::string path() const;
    // Waits until every long text's file queued is written (or has failed).
    void waitForApart() { settledChanges(true); }

    // Whether a record with the id is stored or queued (an undecodable row counts).
    bool contains(const std::string& id);
    bool hasChanges() const { return !pending_.empty() || apart_; }
    // The records that queued changes write or change (a later delete ends their changes); not
    // those whose long text is still being written apart.
    std::set<std::string> changedRecords() const;
    // Writes the queued changes; on failure returns the error and keeps them queued. While a save
    // runs apart it writes nothing: what is queued waits for it.
    std::optional<std::string> save();
    // How many changes are queued.
    std::size_t queuedChanges() const { return pending_.size(); }

    // The same save on another thread: the work that writes the changes queued (those a save()
    // would), to run there once; nothing while a save runs apart already or none is ready. Until
    // the save is settled they still count as queued, and a reading of the file waits for it; the
    // rest of the file's use stays on the calling thread (whether a record is stored is looked up
    // through a second, reading connection).
    std::function<void()> saveApart();
    bool savingApart() const { return apart_ != nullptr; }
    // Whether the work of the save apart has ended (its settling would not wait).
    bool saveApartEnded() const;
    // Ends the save apart: waits for its work (or runs it here when it has not started). On failure
    // its changes are queued again in front of those queued since, and the error is returned.
    std::optional<std::string> settleSaveApart();

private:
    struct Apart;
    // A queued change is as small as a removal's (a large selection deleted queues as many).
    struct Upsert {
        std::unique_ptr<ClipRecord> record;
        // A long text whose file is written apart; none once written (or failed).
        std::shared_ptr<Apart> apart;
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

    struct SaveApart;

    explicit ClipDatabase(sqlite3* db);
    // A connection with the settings every one has.
    static std::unique_ptr<ClipDatabase> connect(const std::string& path, int flags, std::string* error);
    std::optional<int> userVersion(std::string* error);
    bool exec(const char* sql, std::string* error);
    // Adds the columns that a file made by an earlier version lacks.
    bool addMissingColumns(std::string* error);
    // Marks a file of an earlier version as this version's: from then on an older Morvel, which
    // cannot read the compact form, refuses it.
    bool raiseVersion(std::string* error);
    sqlite3_stmt* prepare(const std::string& sql);
    // Writes the first `count` changes in one transaction; the error, rolled back, on failure.
    std::optional<std::string> write(const std::vector<Operation>& operations, std::size_t count);
    bool run(const Operation& operation);
    // The work of a save apart, on whichever thread claimed it.
    void writeApart(SaveApart& apart);
    // Waits until the work of the save apart has ended (runs it here when it has not started).
    void finishSaveApart();
    bool upsert(const ClipRecord& record);
    // After a save: the files of long texts whose records were removed or now hold their text.
    void removeTextsNoLongerNamed(const std::vector<Operation>& saved) const;
    // How many queued changes may be written: those before the first long text whose file is still
    // being written (with `wait`, all, once every file is written).
    std::size_t settledChanges(bool wait);
    static Bound bound(const Value& value);
    bool bind(sqlite3_stmt* statement, int index, Column column, const Bound& value);
    std::string lastError() const;

    sqlite3* db_;
    std::string path_;
    std::vector<Operation> pending_;
    // The save running apart, with the changes it writes; the reading connection meanwhile.
    std::shared_ptr<SaveApart> apart_;
    std::unique_ptr<ClipDatabase> reader_;
    std::vector<std::pair<std::string, sqlite3_stmt*>> statements_;
};

}
