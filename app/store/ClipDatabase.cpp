#include "app/store/ClipDatabase.h"

#include <array>
#include <sqlite3.h>

namespace morvel {

namespace {

using Column = ClipDatabase::Column;
using Value = ClipDatabase::Value;

constexpr std::array<const char*, 27> kColumnNames = {
    "contentData",  "categoryRaw",       "timestamp",        "sourceApp",      "sourceBundleID", "isPinned",
    "pinboardName", "rtfData",           "smartTag",         "summary",        "linkTitle",      "linkDescription",
    "linkSiteName", "linkImageFilename", "linkIconFilename", "imageTags",      "imageOCRText",   "imageFormat",
    "colorName",    "colorFamily",       "sourceURL",        "sourceSiteName", "isSensitive",    "note",
    "figmaArchive", "reminderData",      "ownTags"};

const char* name(Column column) { return kColumnNames.at(static_cast<std::size_t>(column)); }

bool isBlob(Column column)
{
    return column == Column::contentData || column == Column::rtfData || column == Column::reminderData;
}

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS ClipRecord (
  id                TEXT    NOT NULL UNIQUE,
  contentData       BLOB    NOT NULL,
  categoryRaw       TEXT    NOT NULL,
  timestamp         REAL    NOT NULL,
  sourceApp TEXT, sourceBundleID TEXT,
  isPinned          INTEGER NOT NULL,
  pinboardName TEXT,
  rtfData           BLOB,
  smartTag TEXT, summary TEXT, linkTitle TEXT, linkDescription TEXT, linkSiteName TEXT,
  linkImageFilename TEXT, linkIconFilename TEXT, imageTags TEXT, imageOCRText TEXT,
  imageFormat TEXT, colorName TEXT, colorFamily TEXT, sourceURL TEXT, sourceSiteName TEXT,
  isSensitive       INTEGER NOT NULL DEFAULT 0,
  note TEXT, figmaArchive TEXT,
  reminderData      BLOB,
  ownTags TEXT
) STRICT;
CREATE INDEX IF NOT EXISTS ClipRecordByTime ON ClipRecord (timestamp);
)sql";

Value opt(const std::optional<std::string>& value) { return value ? Value(*value) : Value(); }

std::array<Value, 27> values(const ClipRecord& r)
{
    return {r.contentData,
            r.categoryRaw,
            r.timestamp,
            opt(r.sourceApp),
            opt(r.sourceBundleID),
            r.isPinned,
            opt(r.pinboardName),
            opt(r.rtfData),
            opt(r.smartTag),
            opt(r.summary),
            opt(r.linkTitle),
            opt(r.linkDescription),
            opt(r.linkSiteName),
            opt(r.linkImageFilename),
            opt(r.linkIconFilename),
            opt(r.imageTags),
            opt(r.imageOCRText),
            opt(r.imageFormat),
            opt(r.colorName),
            opt(r.colorFamily),
            opt(r.sourceURL),
            opt(r.sourceSiteName),
            r.isSensitive,
            opt(r.note),
            opt(r.figmaArchive),
            opt(r.reminderData),
            opt(r.ownTags)};
}

std::optional<std::string> columnBytes(sqlite3_stmt* s, int i, bool blob)
{
    if (sqlite3_column_type(s, i) == SQLITE_NULL)
        return std::nullopt;
    const void* data = blob ? sqlite3_column_blob(s, i) : static_cast<const void*>(sqlite3_column_text(s, i));
    const int size = sqlite3_column_bytes(s, i);
    if (!data || size <= 0)
        return std::string();
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

ClipRecord readRow(sqlite3_stmt* s)
{
    const auto text = [s](int i) { return columnBytes(s, i, false); };
    const auto blob = [s](int i) { return columnBytes(s, i, true); };
    ClipRecord r;
    r.id = text(0).value_or("");
    r.contentData = blob(1).value_or("");
    r.categoryRaw = text(2).value_or("");
    r.timestamp = sqlite3_column_double(s, 3);
    r.sourceApp = text(4);
    r.sourceBundleID = text(5);
    r.isPinned = sqlite3_column_int64(s, 6) != 0;
    r.pinboardName = text(7);
    r.rtfData = blob(8);
    r.smartTag = text(9);
    r.summary = text(10);
    r.linkTitle = text(11);
    r.linkDescription = text(12);
    r.linkSiteName = text(13);
    r.linkImageFilename = text(14);
    r.linkIconFilename = text(15);
    r.imageTags = text(16);
    r.imageOCRText = text(17);
    r.imageFormat = text(18);
    r.colorName = text(19);
    r.colorFamily = text(20);
    r.sourceURL = text(21);
    r.sourceSiteName = text(22);
    r.isSensitive = sqlite3_column_int64(s, 23) != 0;
    r.note = text(24);
    r.figmaArchive = text(25);
    r.reminderData = blob(26);
    r.ownTags = text(27);
    return r;
}

std::string allColumns()
{
    std::string list = "id";
    for (const char* column : kColumnNames)
        list += std::string(", ") + column;
    return list;
}

}

ClipDatabase::ClipDatabase(sqlite3* db) : db_(db) {}

ClipDatabase::~ClipDatabase()
{
    for (auto& [sql, statement] : statements_)
        sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
}

std::unique_ptr<ClipDatabase> ClipDatabase::open(const std::string& path, std::string* error)
{
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return nullptr;
    }
    std::unique_ptr<ClipDatabase> database(new ClipDatabase(db));
    database->setBusyTimeout(2000);
    if (!database->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", error)
        || !database->exec(kSchema, error) || !database->exec("PRAGMA user_version = 1;", error))
        return nullptr;
    // Every stored id, readable rows or not.
    sqlite3_stmt* ids = database->prepare("SELECT id FROM ClipRecord");
    if (!ids) {
        if (error)
            *error = database->lastError();
        return nullptr;
    }
    while (sqlite3_step(ids) == SQLITE_ROW)
        database->ids_.insert(columnBytes(ids, 0, false).value_or(""));
    sqlite3_reset(ids);
    return database;
}

void ClipDatabase::setBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

bool ClipDatabase::exec(const char* sql, std::string* error)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = message ? message : lastError();
    sqlite3_free(message);
    return false;
}

std::string ClipDatabase::lastError() const { return sqlite3_errmsg(db_); }

sqlite3_stmt* ClipDatabase::prepare(const std::string& sql)
{
    for (auto& [text, statement] : statements_)
        if (text == sql) {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            return statement;
        }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    statements_.emplace_back(sql, statement);
    return statement;
}

bool ClipDatabase::forEachRecord(const std::function<void(ClipRecord&&)>& visit, std::string* error)
{
    sqlite3_stmt* s = prepare("SELECT " + allColumns() + " FROM ClipRecord ORDER BY timestamp DESC, rowid DESC");
    if (!s) {
        if (error)
            *error = lastError();
        return false;
    }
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

std::optional<std::vector<ClipRecord>> ClipDatabase::fetchAll(std::string* error)
{
    std::vector<ClipRecord> records;
    if (!forEachRecord([&records](ClipRecord&& record) { records.push_back(std::move(record)); }, error))
        return std::nullopt;
    return records;
}

void ClipDatabase::insert(ClipRecord record)
{
    ids_.insert(record.id);
    pending_.emplace_back(Upsert{std::move(record)});
}

bool ClipDatabase::update(const std::string& id, Changes changes)
{
    if (!contains(id))
        return false;
    pending_.emplace_back(Update{id, std::move(changes)});
    return true;
}

void ClipDatabase::remove(const std::string& id)
{
    ids_.erase(id);
    pending_.emplace_back(Delete{id});
}

void ClipDatabase::removeAll()
{
    ids_.clear();
    pending_.emplace_back(DeleteAll{});
}

bool ClipDatabase::bind(sqlite3_stmt* s, int index, Column column, const Value& value)
{
    if (std::holds_alternative<std::monostate>(value))
        return sqlite3_bind_null(s, index) == SQLITE_OK;
    if (const auto* number = std::get_if<double>(&value))
        return sqlite3_bind_double(s, index, *number) == SQLITE_OK;
    if (const auto* flag = std::get_if<bool>(&value))
        return sqlite3_bind_int64(s, index, *flag ? 1 : 0) == SQLITE_OK;
    const std::string& bytes = std::get<std::string>(value);
    if (isBlob(column))  // a present empty value must stay present, not NULL
        return bytes.empty() ? sqlite3_bind_zeroblob(s, index, 0) == SQLITE_OK
                             : sqlite3_bind_blob64(s, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) == SQLITE_OK;
    return sqlite3_bind_text64(s, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

bool ClipDatabase::run(const Operation& operation)
{
    const auto step = [](sqlite3_stmt* s) { return s && sqlite3_step(s) == SQLITE_DONE; };
    if (const auto* upsert = std::get_if<Upsert>(&operation)) {
        static const std::string sql = [] {
            std::string columns = allColumns(), params = "?1", updates;
            for (std::size_t i = 0; i < kColumnNames.size(); ++i) {
                params += ", ?" + std::to_string(i + 2);
                updates += std::string(i ? ", " : "") + kColumnNames[i] + "=excluded." + kColumnNames[i];
            }
            return "INSERT INTO ClipRecord (" + columns + ") VALUES (" + params + ") ON CONFLICT(id) DO UPDATE SET "
                   + updates;
        }();
        sqlite3_stmt* s = prepare(sql);
        if (!s)
            return false;
        const std::string& id = upsert->record.id;
        if (sqlite3_bind_text64(s, 1, id.data(), id.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
            return false;
        const auto row = values(upsert->record);
        for (std::size_t i = 0; i < row.size(); ++i)
            if (!bind(s, static_cast<int>(i) + 2, static_cast<Column>(i), row[i]))
                return false;
        return step(s);
    }
    if (const auto* update = std::get_if<Update>(&operation)) {
        for (const auto& [column, value] : update->changes) {
            sqlite3_stmt* s = prepare(std::string("UPDATE ClipRecord SET ") + name(column) + "=?1 WHERE id=?2");
            if (!s || !bind(s, 1, column, value)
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
    return step(prepare("DELETE FROM ClipRecord"));
}

std::optional<std::string> ClipDatabase::save()
{
    if (pending_.empty())
        return std::nullopt;
    std::string error;
    if (!exec("BEGIN IMMEDIATE", &error))
        return error;
    for (const auto& operation : pending_)
        if (!run(operation)) {
            error = lastError();
            exec("ROLLBACK", nullptr);
            return error;
        }
    if (!exec("COMMIT", &error)) {
        exec("ROLLBACK", nullptr);
        return error;
    }
    pending_.clear();
    return std::nullopt;
}

}
