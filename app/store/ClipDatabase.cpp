/*
 * Keeps clips in a SQLite table and puts changes in a queue, so inserting, updating or removing
 * costs no disk write until a save. A save takes the longest run of changes that are ready from
 * the front of the queue and writes them in one transaction, either at once or as work for another
 * thread. A long text goes to its own file first, and its record holds back the changes behind it
 * until that file is done. The connection has no lock of its own, so reads of the rows first
 * finish a save running elsewhere, and settleSaveApart() collects its result before another save
 * can start.
 */
#include "app/store/ClipDatabase.h"

#include "app/store/ClipColumns.h"
#include "app/store/LongTextFile.h"
#include "app/store/PayloadFiles.h"
#include "core/base/NamedEnum.h"
#include "core/store/ClipContent.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <type_traits>
#include <utility>
#include <sqlite3.h>

namespace morvel {

namespace {

using Column = ClipDatabase::Column;
using Value = ClipDatabase::Value;
using Storage = ClipColumn::Storage;

// Indexes without a search or a bounds check; the static_assert beside the table makes the index
// and the column agree.
const ClipColumn& columnOf(Column column) { return kClipColumns[static_cast<std::size_t>(column)]; }

constexpr EnumNames<Storage, 4> kSqlTypes{{
    {Storage::text, "TEXT"},
    {Storage::blob, "BLOB"},
    {Storage::real, "REAL"},
    {Storage::integer, "INTEGER"},
}};

// "name TYPE [NOT NULL] [DEFAULT value]"
std::string definition(const ClipColumn& c)
{
    // For example, isSensitive gives "isSensitive INTEGER NOT NULL DEFAULT 0" and note gives just
    // "note TEXT".
    std::string sql = std::string(c.name) + " " + std::string(nameOf(kSqlTypes, c.storage));
    if (c.required)
        sql += " NOT NULL";
    if (c.defaultValue)
        sql += std::string(" DEFAULT ") + c.defaultValue;
    return sql;
}

std::string schema()
{
    // The upsert's ON CONFLICT(id) needs the UNIQUE here. The id is text and no primary key, so
    // the table keeps its own rowid, which the reads use to order clips of equal time.
    std::string sql = "CREATE TABLE IF NOT EXISTS ClipRecord (\n  id TEXT NOT NULL UNIQUE";
    for (const ClipColumn& c : kClipColumns)
        sql += ",\n  " + definition(c);
    // STRICT makes SQLite refuse a value of the wrong type instead of storing it. IF NOT EXISTS
    // leaves an older table as it is, so its missing columns are added separately.
    return sql + "\n) STRICT;\nCREATE INDEX IF NOT EXISTS ClipRecordByTime ON ClipRecord (timestamp);\n";
}

// A column's value in the record, not copied.
ClipDatabase::Bound valueOf(const ClipRecord& record, const ClipColumn& c)
{
    // The member's type picks the branch at compile time. Strings come back as views into the
    // record, so the record has to outlive the statement they are bound to.
    return std::visit(
        [&record](auto member) -> ClipDatabase::Bound {
            const auto& value = record.*member;
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::optional<std::string>>) {
                // An absent value becomes NULL, while a present but empty one stays an empty
                // string; the two must not merge on the way to the file.
                if (value)
                    return std::string_view(*value);
                return std::monostate();
            } else if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
                return std::string_view(value);
            } else {
                return value;
            }
        },
        c.member);
}

std::optional<std::string> columnBytes(sqlite3_stmt* s, int i, bool blob)
{
    // NULL is tested by type, since a null data pointer is also what SQLite gives for a blob of no
    // bytes.
    if (sqlite3_column_type(s, i) == SQLITE_NULL)
        return std::nullopt;
    // The pointer is fetched before the size, because reading as text may convert the value and
    // the size then counts the converted bytes. Both last only until the statement moves on, hence
    // the copy returned.
    const void* data = blob ? sqlite3_column_blob(s, i) : static_cast<const void*>(sqlite3_column_text(s, i));
    const int size = sqlite3_column_bytes(s, i);
    if (!data || size <= 0)
        return std::string();
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// A row of `SELECT id, <every column>`.
ClipRecord readRow(sqlite3_stmt* s)
{
    ClipRecord r;
    r.id = columnBytes(s, 0, false).value_or("");
    for (int i = 0; i < static_cast<int>(std::size(kClipColumns)); ++i) {
        const ClipColumn& c = kClipColumns[i];
        // The id is result column 0, so table entry 0 (contentData) is read at 1 and entry 29
        // (pixelSize) at 30.
        const int at = i + 1;
        const bool blob = c.storage == Storage::blob;
        std::visit(
            [&](auto member) {
                auto& field = r.*member;
                using Field = std::decay_t<decltype(field)>;
                // An optional field keeps NULL apart from empty; a required string turns NULL into
                // an empty one. A flag is true for any number but 0.
                if constexpr (std::is_same_v<Field, std::optional<std::string>>)
                    field = columnBytes(s, at, blob);
                else if constexpr (std::is_same_v<Field, std::string>)
                    field = columnBytes(s, at, blob).value_or("");
                else if constexpr (std::is_same_v<Field, bool>)
                    field = sqlite3_column_int64(s, at) != 0;
                else
                    field = sqlite3_column_double(s, at);
            },
            c.member);
    }
    return r;
}

// Run once and unbound at once: a statement holds no value (a text of megabytes) after it.
bool step(sqlite3_stmt* s)
{
    // Accepts null so that a caller can pass on what prepare() returned without testing it.
    if (!s)
        return false;
    // A statement that yields a row counts as failed here: this is for writes, which end without
    // one.
    const bool done = sqlite3_step(s) == SQLITE_DONE;
    // A reset alone keeps the bindings, so they are cleared too; otherwise the statement would go
    // on pointing at strings the caller is about to free.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return done;
}

std::string allColumns()
{
    // The same order as the bound parameters and as readRow() expects: the id, then the table's
    // entries.
    std::string list = "id";
    for (const ClipColumn& c : kClipColumns)
        list += std::string(", ") + c.name;
    return list;
}

}

// A long text's file, shared by the queued record and the work that writes it.
struct ClipDatabase::Apart {
    std::shared_ptr<const HeldText> text;
    // Guards done and written, which the writing thread sets and the saving thread reads.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Means something only once done is true.
    bool written = false;
};

// A save running on another thread: its changes, and how far it is.
struct ClipDatabase::SaveApart {
    // Moves forward only: waiting until a thread claims the save, running while it writes, ended
    // once the error is set.
    enum class State { waiting, running, ended };
    // Left unchanged while the save runs, so contains() and changedRecords() can read it from the
    // other thread without the lock. It is emptied only after the end.
    std::vector<Operation> operations;
    std::mutex mutex;
    std::condition_variable ended;
    State state = State::waiting;
    // Set before the state becomes ended and read after it; none means the changes were committed.
    std::optional<std::string> error;

    // Whether the caller is the one to write them (once, by whichever thread comes first).
    bool claim()
    {
        // Test and change happen under one lock, so when the worker and a waiting caller arrive
        // together, one gets true and the other false.
        const std::lock_guard lock(mutex);
        if (state != State::waiting)
            return false;
        state = State::running;
        return true;
    }
};

ClipDatabase::ClipDatabase(sqlite3* db) : db_(db)
{
    // SQLite gives the full path of the file, and an empty one for a database in memory. Keeping a
    // copy lets path() answer without touching the connection while a save uses it.
    const char* file = sqlite3_db_filename(db, "main");
    path_ = file ? file : "";
}

ClipDatabase::~ClipDatabase()
{
    // The work of a save apart uses this connection: it ends first.
    if (apart_)
        settleSaveApart();
    // Statements are finalized before the close, since SQLite would otherwise keep the connection
    // alive for them. Changes still queued are not written here, so the owner saves first.
    for (auto& [sql, statement] : statements_)
        sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
}

std::unique_ptr<ClipDatabase> ClipDatabase::connect(const std::string& path, int flags, std::string* error)
{
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it at
    // once. Claiming and finishing a save apart keep to that.
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open normally still gives a handle, which holds the message and has to be
        // closed. It is null when there was no memory for it, and then the code alone is
        // described.
        if (error)
            *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return nullptr;
    }
    std::unique_ptr<ClipDatabase> database(new ClipDatabase(db));
    // Another connection's lock is waited for up to two seconds before a call fails as busy. Set
    // first, so that it covers the statements below too.
    database->setBusyTimeout(2000);
    // The clips are read once, at start, and then written a row at a time: a small page cache
    // serves both (the default 2 MB would stay allocated after the first read).
    if (!database->exec("PRAGMA cache_size = -256;", error))
        return nullptr;
    return database;
}

std::unique_ptr<ClipDatabase> ClipDatabase::open(const std::string& path, std::string* error)
{
    auto database = connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!database)
        return nullptr;
    // Nothing is written before the version is read: a file that turns out unreadable, or that a
    // newer version wrote, is left as it was.
    const auto version = database->userVersion(error);
    if (!version)
        return nullptr;
    // An equal version passes. A new file reads as 0 and goes on to be set up.
    if (*version > kVersion) {
        if (error)
            *error = "it was written by a newer version of Morvel (store version " + std::to_string(*version)
                     + "; this version reads version " + std::to_string(kVersion) + ")";
        return nullptr;
    }
    static const std::string createTable = schema();
    // A column added since is optional: files that lack it gain it, and keep their version.
    if (!database->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", error)
        || !database->exec(createTable.c_str(), error) || !database->addMissingColumns(error))
        return nullptr;
    // Comes last, so a file does not carry the new version before its table has been brought up to
    // date.
    if (*version < kVersion && !database->raiseVersion(error))
        return nullptr;
    return database;
}

std::unique_ptr<ClipDatabase> ClipDatabase::openReader(const std::string& path, std::string* error)
{
    // Read-only, so a file that does not exist is an error and not created. The version and the
    // columns are not checked here; open() does that.
    return connect(path, SQLITE_OPEN_READONLY, error);
}

bool ClipDatabase::addMissingColumns(std::string* error)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA table_info(ClipRecord)", -1, &s, nullptr) != SQLITE_OK) {
        if (error)
            *error = lastError();
        return false;
    }
    std::vector<std::string> present;
    // Column 1 of table_info is the column's name.
    while (sqlite3_step(s) == SQLITE_ROW)
        if (const auto* name = sqlite3_column_text(s, 1))
            present.emplace_back(reinterpret_cast<const char*>(name));
    sqlite3_finalize(s);
    // Noted before the loop, which adds htmlData when it is missing and would make this true each
    // time. A new file has the column from its schema, so it skips the move below. In an older
    // one, rtfData starting with "{\rtf" after blanks stays, and one starting with "<html>" moves.
    const bool hadHtml = std::find(present.begin(), present.end(), "htmlData") != present.end();
    for (const ClipColumn& c : kClipColumns)
        if (std::find(present.begin(), present.end(), c.name) == present.end()
            && !exec(("ALTER TABLE ClipRecord ADD COLUMN " + definition(c) + ";").c_str(), error))
            return false;
    // Files made before kept a copy's HTML where its RTF goes: it moves to its own column.
    return hadHtml
           || exec("UPDATE ClipRecord SET htmlData = rtfData, rtfData = NULL WHERE length(rtfData) > 0 AND "
                   "substr(ltrim(CAST(rtfData AS TEXT), char(32, 9, 10, 13)), 1, 5) <> '{\\rtf';",
                   error);
}

bool ClipDatabase::raiseVersion(std::string* error)
{
    // The texts an earlier version wrote stay as they are (they read as before; rewriting a large
    // history would hold the opening for as long): new and changed clips take the compact form.
    std::string failure;
    if (exec(("PRAGMA user_version = " + std::to_string(kVersion) + ";").c_str(), &failure))
        return true;
    if (error)
        *error = "its clips could not be brought to this version's form (" + failure + ")";
    return false;
}

std::optional<int> ClipDatabase::userVersion(std::string* error)
{
    // SQLite gives 0 for a file whose version was never set.
    sqlite3_stmt* statement = prepare("PRAGMA user_version");
    const int rc = statement ? sqlite3_step(statement) : SQLITE_ERROR;
    if (rc != SQLITE_ROW) {
        if (error)
            *error = lastError();
        return std::nullopt;
    }
    const int version = sqlite3_column_int(statement, 0);
    // Without the reset the statement would stay active, and SQLite refuses the switch to WAL that
    // open() makes next while another statement is.
    sqlite3_reset(statement);
    return version;
}

void ClipDatabase::setBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

bool ClipDatabase::exec(const char* sql, std::string* error)
{
    char* message = nullptr;
    // The text may hold several statements; they run in order and stop at the first that fails,
    // with the earlier ones kept unless a transaction is open.
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = message ? message : lastError();
    sqlite3_free(message);
    return false;
}

// Describes the latest call on the connection, so it has to be read before another call replaces
// it.
std::string ClipDatabase::lastError() const { return sqlite3_errmsg(db_); }

// Keeps compiled statements by their exact text, and statements_ owns them. Asking again for the
// same text rewinds the one already handed out, so a text must not be asked for while its rows are
// still being read.
sqlite3_stmt* ClipDatabase::prepare(const std::string& sql)
{
    for (auto& [text, statement] : statements_)
        if (text == sql) {
            // An earlier use may have stopped halfway, after a failed bind for instance; this
            // gives back a clean statement.
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            return statement;
        }
    sqlite3_stmt* statement = nullptr;
    // A text that fails to compile is not kept, so the next call tries again.
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    statements_.emplace_back(sql, statement);
    return statement;
}

bool ClipDatabase::forEachRecord(const std::function<void(ClipRecord&&)>& visit, std::string* error)
{
    // The connection may be busy on another thread. Once that save has ended, its rows are in the
    // read if it succeeded; changes still queued are not.
    finishSaveApart();
    // Newest first, with the later row first among clips of equal time, so the order is fully
    // determined.
    sqlite3_stmt* s = prepare("SELECT " + allColumns() + " FROM ClipRecord ORDER BY timestamp DESC, rowid DESC");
    if (!s) {
        if (error)
            *error = lastError();
        return false;
    }
    // Kept after the loop to tell the end of the rows from a failure. Records visited before a
    // failure have already been handed over.
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        visit(readRow(s));
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
        if (error)
            *error = lastError();
        return false;
    }
    return true;
}

std::optional<ClipDatabase::Page> ClipDatabase::readPage(const std::optional<Place>& after, std::size_t count,
                                                         const std::function<void(ClipRecord&&)>& visit,
                                                         std::string* error)
{
    // The time index holds each record's place in the file too, so it serves both the order and
    // the start.
    static const std::string first = "SELECT " + allColumns()
                                     + ", rowid FROM ClipRecord ORDER BY timestamp DESC, "
                                       "rowid DESC LIMIT ?1";
    // Continues strictly after the last place. After time 100 and row 7, the row (100, 5) and the
    // row (99, 40) follow, but (100, 9) does not. Unlike an offset, this neither repeats nor skips
    // rows when newer clips arrive between two pages.
    static const std::string next = "SELECT " + allColumns()
                                    + ", rowid FROM ClipRecord WHERE (timestamp, rowid) < "
                                      "(?2, ?3) ORDER BY timestamp DESC, rowid DESC LIMIT ?1";
    finishSaveApart();
    sqlite3_stmt* s = prepare(after ? next : first);
    // The first page's statement has just ?1; binding ?2 or ?3 to it would fail, so they are bound
    // only when there is a place to start after.
    const bool bound = s && sqlite3_bind_int64(s, 1, static_cast<sqlite3_int64>(count)) == SQLITE_OK
                       && (!after
                           || (sqlite3_bind_double(s, 2, after->timestamp) == SQLITE_OK
                               && sqlite3_bind_int64(s, 3, after->row) == SQLITE_OK));
    if (!bound) {
        if (error)
            *error = lastError();
        return std::nullopt;
    }
    Page page;
    // The rowid stands behind the id and the 30 table columns, which take 0 to 30, so it is at 31.
    const int rowColumn = static_cast<int>(std::size(kClipColumns)) + 1;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        ++page.records;
        // Updated at each row, so after the loop it names the last one, from which the next page
        // starts. The 1 added to the column skips the id.
        page.last = Place{sqlite3_column_double(s, static_cast<int>(Column::timestamp) + 1),
                          sqlite3_column_int64(s, rowColumn)};
        visit(readRow(s));
    }
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
        if (error)
            *error = lastError();
        return std::nullopt;
    }
    return page;
}

std::optional<std::vector<ClipRecord>> ClipDatabase::fetchAll(std::string* error)
{
    std::vector<ClipRecord> records;
    // On failure the records gathered so far are dropped, so the caller gets the whole table or
    // nothing.
    if (!forEachRecord([&records](ClipRecord&& record) { records.push_back(std::move(record)); }, error))
        return std::nullopt;
    return records;
}

bool ClipDatabase::contains(const std::string& id)
{
    // The newest queued change that names the id decides (those being saved apart come before the
    // rest); else the file.
    const auto decided = [&id](const std::vector<Operation>& operations) -> std::optional<bool> {
        // Goes from newest to oldest and stops at the first answer. An Update is passed over, as
        // it neither creates nor removes a record.
        for (auto it = operations.rbegin(); it != operations.rend(); ++it) {
            if (const auto* upsert = std::get_if<Upsert>(&*it)) {
                if (upsert->record->id == id)
                    return true;
            } else if (const auto* del = std::get_if<Delete>(&*it)) {
                if (del->id == id)
                    return false;
            } else if (std::holds_alternative<DeleteAll>(*it)) {
                return false;
            }
        }
        return std::nullopt;
    };
    // An engaged false is an answer too (a queued removal), so it is the optional that is tested
    // here and not its value.
    if (const auto queued = decided(pending_))
        return *queued;
    if (apart_) {
        if (const auto saving = decided(apart_->operations))
            return *saving;
        // The save may be using the main connection, so a second, read-only one looks in the file.
        // In WAL mode it can read while the other writes, and it sees what was last committed. It
        // stays open until the save is settled.
        if (!reader_)
            reader_ = openReader(path_);
        return reader_ && reader_->contains(id);
    }
    sqlite3_stmt* s = prepare("SELECT 1 FROM ClipRecord WHERE id=?1");
    if (!s || sqlite3_bind_text64(s, 1, id.data(), id.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        return false;
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    // Ends the read, which would otherwise stay open on the file.
    sqlite3_reset(s);
    return found;
}

void ClipDatabase::insert(ClipRecord record)
{
    // The null second member says that no text file has to be waited for.
    pending_.emplace_back(Upsert{std::make_unique<ClipRecord>(std::move(record)), nullptr});
}

// Queues the record at once and returns the work that writes its text. That work has to be run,
// because a save stops before this record until it is done.
std::function<void()> ClipDatabase::insertApart(ClipRecord record, std::shared_ptr<const HeldText> text)
{
    auto apart = std::make_shared<Apart>();
    // The row gets an empty text and the flag that the real one is in a file. settledChanges()
    // puts the text back into the row if the file cannot be written.
    record.contentData = ClipContent::makeText(std::string()).encode();
    record.textApart = true;
    apart->text = std::move(text);
    // Worked out before the record is moved from, and captured by value along with apart, so the
    // work does not use the database object and may outlive it.
    const std::string file = LongTextFile::path(path(), record.id);
    pending_.emplace_back(Upsert{std::make_unique<ClipRecord>(std::move(record)), apart});
    return [apart, file] {
        // LongTextFile::write() returns something true on failure, hence the negation. It runs
        // outside the lock, so a save asking how far it is does not wait for the disk.
        const bool written = !LongTextFile::write(file, apart->text->view());
        const std::lock_guard lock(apart->mutex);
        apart->written = written;
        apart->done = true;
        apart->finished.notify_all();
    };
}

std::optional<std::string> ClipDatabase::textApartPath(const std::string& id) const
{
    // The id becomes a file name, so one that is not a plain name gives no path. Whether the file
    // exists is not looked at.
    return PayloadFiles::isPlainName(id) ? std::optional(LongTextFile::path(path(), id)) : std::nullopt;
}

std::string ClipDatabase::path() const { return path_; }

std::string ClipDatabase::textsFolder() const { return LongTextFile::folder(path()); }

// Returns how many changes from the front can be written now. With A, then B whose file is
// unfinished, then C, the answer is 1 without waiting and 3 with it. C is held back although it is
// ready, so that changes reach the file in the order they were made.
std::size_t ClipDatabase::settledChanges(bool wait)
{
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        auto* upsert = std::get_if<Upsert>(&pending_[i]);
        if (!upsert || !upsert->apart)
            continue;
        Apart& apart = *upsert->apart;
        {
            std::unique_lock lock(apart.mutex);
            if (!apart.done && !wait)
                return i;
            apart.finished.wait(lock, [&apart] { return apart.done; });
        }
        // Its text in the row when the file could not be written.
        if (!apart.written) {
            // With the flag off, the cleanup after the save also removes whatever the failed write
            // left under this id.
            upsert->record->contentData = ClipContent::makeText(apart.text).encode();
            upsert->record->textApart = false;
        }
        // Marks the record as settled, so later calls pass over it, and lets go of the shared
        // text.
        upsert->apart.reset();
    }
    return pending_.size();
}

// Called only after the commit: had the save failed, the rows in the file could still name these
// texts.
void ClipDatabase::removeTextsNoLongerNamed(const std::vector<Operation>& saved) const
{
    const std::string database = path();
    std::error_code error;
    if (!std::filesystem::exists(LongTextFile::folder(database), error))
        return;
    for (const auto& operation : saved) {
        if (std::holds_alternative<DeleteAll>(operation)) {
            PayloadFiles::remove(LongTextFile::folder(database));
            continue;
        }
        const auto* upsert = std::get_if<Upsert>(&operation);
        const auto* del = std::get_if<Delete>(&operation);
        const std::string& id = upsert ? upsert->record->id : del ? del->id : std::string();
        if ((del || (upsert && !upsert->record->textApart)) && PayloadFiles::isPlainName(id))
            PayloadFiles::remove(LongTextFile::path(database, id));
    }
}

bool ClipDatabase::update(const std::string& id, Changes changes)
{
    // An unknown id queues nothing and gives false. A record that is only queued counts as known,
    // so it can be changed before its first save.
    if (!contains(id))
        return false;
    pending_.emplace_back(Update{id, std::move(changes)});
    return true;
}

void ClipDatabase::remove(const std::string& id) { pending_.emplace_back(Delete{id}); }

// Replays the queue in order, so the later change wins: an insert followed by a removal of the
// same id leaves nothing. An insert whose text file is not yet settled is left out.
std::set<std::string> ClipDatabase::changedRecords() const
{
    std::set<std::string> ids;
    const auto note = [&ids](const Operation& operation) {
        if (const auto* upsert = std::get_if<Upsert>(&operation)) {
            if (!upsert->apart)
                ids.insert(upsert->record->id);
        } else if (const auto* update = std::get_if<Update>(&operation)) {
            ids.insert(update->id);
        } else if (const auto* removal = std::get_if<Delete>(&operation)) {
            ids.erase(removal->id);
        } else {
            ids.clear();
        }
    };
    // These are older than the pending ones and so are replayed first.
    if (apart_)
        std::for_each(apart_->operations.begin(), apart_->operations.end(), note);
    std::for_each(pending_.begin(), pending_.end(), note);
    return ids;
}

void ClipDatabase::removeAll() { pending_.emplace_back(DeleteAll{}); }

ClipDatabase::Bound ClipDatabase::bound(const Value& value)
{
    // The view points into the queued value, so the operation has to stay in place until its
    // statement has run.
    return std::visit(
        [](const auto& held) -> Bound {
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::string>)
                return std::string_view(held);
            else
                return held;
        },
        value);
}

bool ClipDatabase::bind(sqlite3_stmt* s, int index, Column column, const Bound& value)
{
    // Parameter numbers start at 1. Each type is tested in turn, and what remains at the end is a
    // string.
    if (std::holds_alternative<std::monostate>(value))
        return sqlite3_bind_null(s, index) == SQLITE_OK;
    if (const auto* number = std::get_if<double>(&value))
        return sqlite3_bind_double(s, index, *number) == SQLITE_OK;
    if (const auto* flag = std::get_if<bool>(&value))
        return sqlite3_bind_int64(s, index, *flag ? 1 : 0) == SQLITE_OK;
    // Not copied: the value lives until the statement has run, and run() unbinds it then.
    const std::string_view bytes = std::get<std::string_view>(value);
    if (columnOf(column).storage == Storage::blob)  // a present empty value must stay present, not NULL
        return bytes.empty() ? sqlite3_bind_zeroblob(s, index, 0) == SQLITE_OK
                             : sqlite3_bind_blob64(s, index, bytes.data(), bytes.size(), SQLITE_STATIC) == SQLITE_OK;
    return sqlite3_bind_text64(s, index, bytes.data(), bytes.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

// Inserts the record, or overwrites all its columns when the id exists. The row is updated in
// place and keeps its rowid, so its rank among clips of equal time stays.
bool ClipDatabase::upsert(const ClipRecord& record)
{
    static const std::string sql = [] {
        std::string columns = allColumns(), params = "?1", updates;
        for (std::size_t i = 0; i < std::size(kClipColumns); ++i) {
            // ?1 is the id, so entry 0 takes ?2 and entry 29 takes ?31; the binding loop below
            // uses the same shift.
            params += ", ?" + std::to_string(i + 2);
            updates += std::string(i ? ", " : "") + kClipColumns[i].name + "=excluded." + kClipColumns[i].name;
        }
        return "INSERT INTO ClipRecord (" + columns + ") VALUES (" + params + ") ON CONFLICT(id) DO UPDATE SET "
               + updates;
    }();
    sqlite3_stmt* s = prepare(sql);
    if (!s)
        return false;
    // SQLITE_TRANSIENT has SQLite copy the id; it is short, unlike the contents, which are bound
    // without a copy.
    if (sqlite3_bind_text64(s, 1, record.id.data(), record.id.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        return false;
    for (std::size_t i = 0; i < std::size(kClipColumns); ++i)
        if (!bind(s, static_cast<int>(i) + 2, kClipColumns[i].column, valueOf(record, kClipColumns[i])))
            return false;
    return step(s);
}

bool ClipDatabase::run(const Operation& operation)
{
    if (const auto* insert = std::get_if<Upsert>(&operation))
        return upsert(*insert->record);
    if (const auto* update = std::get_if<Update>(&operation)) {
        // One statement per changed column. All run inside the transaction of write(), so a record
        // is not left half changed. An UPDATE that matches no row still succeeds.
        for (const auto& [column, value] : update->changes) {
            // A column name cannot be a parameter, so it is put into the text. It comes from the
            // table above, which limits the kept statements to one per column.
            sqlite3_stmt* s =
                prepare(std::string("UPDATE ClipRecord SET ") + columnOf(column).name + "=?1 WHERE id=?2");
            if (!s || !bind(s, 1, column, bound(value))
                || sqlite3_bind_text64(s, 2, update->id.data(), update->id.size(), SQLITE_TRANSIENT, SQLITE_UTF8)
                       != SQLITE_OK
                || !step(s))
                return false;
        }
        return true;
    }
    if (const auto* del = std::get_if<Delete>(&operation)) {
        sqlite3_stmt* s = prepare("DELETE FROM ClipRecord WHERE id=?1");
        return s
               && sqlite3_bind_text64(s, 1, del->id.data(), del->id.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK
               && step(s);
    }
    // What remains is a DeleteAll.
    return step(prepare("DELETE FROM ClipRecord"));
}

// Writes the first count operations, all or none. An error means that the file is as it was
// before.
std::optional<std::string> ClipDatabase::write(const std::vector<Operation>& operations, std::size_t count)
{
    // Many rows at once (a large selection deleted) touch pages all over the file: a page cache of
    // their size while they are written, the small one again after.
    struct LargerCache {
        ClipDatabase& database;
        bool on;
        // Runs on each way out, after the commit or the rollback. Negative cache sizes are in KiB:
        // 64 MiB for more than 1000 changes, then back to 256 KiB.
        ~LargerCache()
        {
            if (on)
                database.exec("PRAGMA cache_size = -256;", nullptr);
        }
    } cache{*this, count > 1000 && exec("PRAGMA cache_size = -65536;", nullptr)};
    std::string error;
    // IMMEDIATE takes the write lock at the start, so another writer is waited for here and not
    // halfway through the changes.
    if (!exec("BEGIN IMMEDIATE", &error))
        return error;
    for (std::size_t i = 0; i < count; ++i)
        if (!run(operations[i])) {
            // Copied first, because the ROLLBACK would replace the message.
            error = lastError();
            exec("ROLLBACK", nullptr);
            return error;
        }
    if (!exec("COMMIT", &error)) {
        // A COMMIT that fails, when busy for instance, can leave the transaction open, and the
        // next BEGIN would then be refused.
        exec("ROLLBACK", nullptr);
        return error;
    }
    return std::nullopt;
}

std::optional<std::string> ClipDatabase::save()
{
    // No error, but nothing is written either: the queue waits until settleSaveApart() has been
    // called.
    if (apart_)
        return std::nullopt;
    // What comes before the first long text whose file is still being written.
    const std::size_t ready = settledChanges(false);
    if (ready == 0)
        return std::nullopt;
    // On failure the queue is untouched, so the next save tries the same changes again.
    if (auto error = write(pending_, ready))
        return error;
    // Moved out before the erase, because the cleanup of text files needs to know what was saved.
    std::vector<Operation> saved(std::make_move_iterator(pending_.begin()),
                                 std::make_move_iterator(pending_.begin() + std::ptrdiff_t(ready)));
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(ready));
    removeTextsNoLongerNamed(saved);
    return std::nullopt;
}

// Hands the ready changes to a function that any thread may run, or returns an empty one when
// nothing is ready or a save apart is not yet settled. The caller calls settleSaveApart()
// afterwards to get the result.
std::function<void()> ClipDatabase::saveApart()
{
    const std::size_t ready = apart_ ? 0 : settledChanges(false);
    if (ready == 0)
        return {};
    apart_ = std::make_shared<SaveApart>();
    if (ready == pending_.size()) {
        // The whole queue is ready, so the vectors trade places and no change is moved one by one.
        apart_->operations.swap(pending_);
    } else {
        apart_->operations.assign(std::make_move_iterator(pending_.begin()),
                                  std::make_move_iterator(pending_.begin() + std::ptrdiff_t(ready)));
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(ready));
    }
    // The connection is the work's until it ends; the database waits for it before it closes.
    return [this, apart = apart_] {
        // If the database has already written the changes itself, the claim fails and the database
        // is not touched, so running this late does no harm.
        if (apart->claim())
            writeApart(*apart);
    };
}

void ClipDatabase::writeApart(SaveApart& apart)
{
    // No lock is held during the write, so saveApartEnded() can answer meanwhile.
    auto error = write(apart.operations, apart.operations.size());
    if (!error)
        removeTextsNoLongerNamed(apart.operations);
    const std::lock_guard lock(apart.mutex);
    apart.error = std::move(error);
    // Set together with the error under one lock, so whoever sees the end also sees the result.
    apart.state = SaveApart::State::ended;
    apart.ended.notify_all();
}

void ClipDatabase::finishSaveApart()
{
    if (!apart_)
        return;
    // The work may not have started, or may never be run, so waiting could last forever; the
    // changes are written on this thread instead.
    if (apart_->claim()) {
        writeApart(*apart_);
        return;
    }
    std::unique_lock lock(apart_->mutex);
    // The condition is checked under the lock, so an end that came before the wait is not missed.
    // apart_ stays set, and settleSaveApart() takes the result.
    apart_->ended.wait(lock, [this] { return apart_->state == SaveApart::State::ended; });
}

bool ClipDatabase::saveApartEnded() const
{
    if (!apart_)
        return false;
    // Takes the lock just to read the state, so it can be polled without waiting for the write.
    const std::lock_guard lock(apart_->mutex);
    return apart_->state == SaveApart::State::ended;
}

std::optional<std::string> ClipDatabase::settleSaveApart()
{
    if (!apart_)
        return std::nullopt;
    finishSaveApart();
    // Clearing apart_ lets saves start again and sends contains() back to the main connection, so
    // the reader is closed as well.
    const std::shared_ptr<SaveApart> apart = std::move(apart_);
    reader_.reset();
    // Changes that failed go back in front, being older than what was queued since: A and B failed
    // with C waiting gives A, B, C. The next save tries them again in that order.
    if (apart->error)
        pending_.insert(pending_.begin(), std::make_move_iterator(apart->operations.begin()),
                        std::make_move_iterator(apart->operations.end()));
    return apart->error;
}

}
