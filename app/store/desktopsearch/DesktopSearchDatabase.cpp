/*
 * Keeps the desktop search index in one SQLite file. The item table holds the entries, and
 * triggers carry each insert, update and delete over to the FTS5 table, so the methods write only
 * to item. Titles, bodies and keywords are folded when stored, and search terms go through the
 * same fold, which is what lets them match. Writing methods return nothing on success and the
 * error text on failure, whereas reading methods treat a failed query as having no more rows.
 */
#include "app/store/desktopsearch/DesktopSearchDatabase.h"

#include "core/base/SearchFold.h"
#include "core/base/UnicodeText.h"

#include <sqlite3.h>

namespace morvel {

namespace {

// The index is made again from the clips when its file holds an older layout.
constexpr int kVersion = 1;
constexpr const char* kDropOlder = R"sql(
DROP TABLE IF EXISTS item_fts;
DROP TABLE IF EXISTS item;
)sql";

// Prefixes of one to three letters have their own index: the desktop asks again at each letter typed.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS item (
  rowid INTEGER PRIMARY KEY,
  identifier TEXT NOT NULL UNIQUE,
  domain TEXT NOT NULL,
  title TEXT NOT NULL,
  body TEXT NOT NULL,
  keywords TEXT NOT NULL,
  folded TEXT NOT NULL,
  created REAL NOT NULL
) STRICT;
CREATE INDEX IF NOT EXISTS item_by_created ON item (created);
CREATE VIRTUAL TABLE IF NOT EXISTS item_fts USING fts5(folded, content='item', content_rowid='rowid',
  tokenize='unicode61 remove_diacritics 2', prefix='1 2 3');
CREATE TRIGGER IF NOT EXISTS item_ai AFTER INSERT ON item BEGIN
  INSERT INTO item_fts(rowid, folded) VALUES (new.rowid, new.folded);
END;
CREATE TRIGGER IF NOT EXISTS item_ad AFTER DELETE ON item BEGIN
  INSERT INTO item_fts(item_fts, rowid, folded) VALUES ('delete', old.rowid, old.folded);
END;
CREATE TRIGGER IF NOT EXISTS item_au AFTER UPDATE ON item BEGIN
  INSERT INTO item_fts(item_fts, rowid, folded) VALUES ('delete', old.rowid, old.folded);
  INSERT INTO item_fts(rowid, folded) VALUES (new.rowid, new.folded);
END;
)sql";

// A statement that fails to prepare leaves s null. Stepping it then yields an error code, not a
// row, and finalising null does nothing.
struct Statement {
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void text(int index, const std::string& value)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as the folded text in
        // index() may be bound.
        sqlite3_bind_text64(s, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    std::string column(int index) const
    {
        // The text is fetched before its byte count, so that the count is that of the UTF-8 form.
        // Passing the size keeps any zero bytes inside the value.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(s, index));
        return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(s, index))) : std::string();
    }
    sqlite3_stmt* s = nullptr;
};

std::string joined(const std::vector<std::string>& parts, const char* separator)
{
    std::string result;
    for (const auto& part : parts)
        result += (result.empty() ? "" : separator) + part;
    return result;
}

// The body on one line, cut to about two lines of the desktop's result list.
std::string description(const std::string& body)
{
    std::string flat;
    std::size_t start = 0;
    // The last line has no newline after it, so `end` becomes the body's size and `start` then
    // passes it, ending the loop. Blank lines add nothing: " a\n\nb " becomes "a b".
    while (start <= body.size()) {
        const std::size_t end = std::min(body.find('\n', start), body.size());
        const auto line = UnicodeText::trimmed(std::string_view(body).substr(start, end - start));
        if (!line.empty())
            flat += (flat.empty() ? "" : " ") + std::string(line);
        start = end + 1;
    }
    return UnicodeText::truncated(flat, 160);
}

}

std::unique_ptr<DesktopSearchDatabase> DesktopSearchDatabase::open(const std::string& path, std::string* error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        // A failed open can still give a handle, which carries the message and has to be closed.
        // It is null only when SQLite could not allocate one.
        if (error)
            *error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    // From here the object owns the handle, so each early return below closes it.
    std::unique_ptr<DesktopSearchDatabase> database(new DesktopSearchDatabase(db));
    sqlite3_busy_timeout(db, 2000);
    auto failure = database->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    // A new file reads as version 0 and takes this path too, where IF EXISTS lets the drops find
    // nothing.
    if (!failure && database->version() < kVersion)
        failure = database->exec(kDropOlder);
    if (!failure)
        failure = database->exec(kSchema);
    if (!failure)
        failure = database->exec(("PRAGMA user_version = " + std::to_string(kVersion)).c_str());
    if (failure) {
        if (error)
            *error = *failure;
        return nullptr;
    }
    return database;
}

DesktopSearchDatabase::DesktopSearchDatabase(sqlite3* db) : db_(db) {}

// sqlite3_close refuses while statements are open. Every Statement is local to a method, so none
// outlives its call.
DesktopSearchDatabase::~DesktopSearchDatabase() { sqlite3_close(db_); }

std::optional<std::string> DesktopSearchDatabase::exec(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return std::nullopt;
    // The message is copied before SQLite's own buffer is freed.
    std::string error = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return error;
}

std::optional<std::string> DesktopSearchDatabase::index(const std::vector<DesktopSearchItem>& items)
{
    if (items.empty())
        return std::nullopt;
    // IMMEDIATE takes the write lock at once, so waiting for another writer happens here, within
    // the busy timeout, and not halfway through the entries.
    if (auto error = exec("BEGIN IMMEDIATE"))
        return error;
    // The conflict clause updates the row in place, so its rowid, which ties it to item_fts, stays
    // the same. `folded` is not compared because it derives from the title, body and keywords. An
    // otherwise unchanged entry therefore keeps its old folded text, and a change to the folding
    // reaches it only if the index is rebuilt.
    Statement upsert(db_, "INSERT INTO item (identifier, domain, title, body, keywords, folded, created) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (identifier) DO UPDATE SET "
                          "domain = excluded.domain, title = excluded.title, body = excluded.body, "
                          "keywords = excluded.keywords, folded = excluded.folded, created = excluded.created "
                          // An entry as it was is left alone (start-up indexes every clip again).
                          "WHERE (title, body, keywords, created, domain) IS NOT "
                          "(excluded.title, excluded.body, excluded.keywords, excluded.created, excluded.domain)");
    for (const auto& item : items) {
        const std::string keywords = joined(item.keywords, "\n");
        upsert.text(1, item.identifier);
        upsert.text(2, domain);
        upsert.text(3, item.title);
        upsert.text(4, item.body);
        upsert.text(5, keywords);
        // The line breaks keep the last word of one field from running into the first of the next:
        // title "cat" and body "nap" stay two words.
        upsert.text(6, SearchFold::fold(item.title + "\n" + item.body + "\n" + keywords));
        sqlite3_bind_double(upsert.s, 7, item.created);
        const int step = sqlite3_step(upsert.s);
        // A statement that has been stepped takes new values only after a reset.
        sqlite3_reset(upsert.s);
        if (step != SQLITE_DONE) {
            // Copied before the rollback, whose own result would replace the connection's last
            // error.
            std::string error = sqlite3_errmsg(db_);
            exec("ROLLBACK");
            return error;
        }
    }
    return exec("COMMIT");
}

std::optional<std::string> DesktopSearchDatabase::remove(const std::vector<std::string>& identifiers)
{
    if (identifiers.empty())
        return std::nullopt;
    if (auto error = exec("BEGIN IMMEDIATE"))
        return error;
    Statement erase(db_, "DELETE FROM item WHERE identifier = ?1");
    // An unknown identifier deletes no row and still ends in SQLITE_DONE, so it is no error. A
    // real failure undoes the removals made so far.
    for (const auto& identifier : identifiers) {
        erase.text(1, identifier);
        const int step = sqlite3_step(erase.s);
        sqlite3_reset(erase.s);
        if (step != SQLITE_DONE) {
            std::string error = sqlite3_errmsg(db_);
            exec("ROLLBACK");
            return error;
        }
    }
    return exec("COMMIT");
}

std::optional<std::string> DesktopSearchDatabase::purgeAll()
{
    // No transaction is open, so the delete has committed by the time the step returns
    // SQLITE_DONE. The checkpoint below depends on that, as it cannot run inside a write
    // transaction.
    Statement purge(db_, "DELETE FROM item WHERE domain = ?1");
    purge.text(1, domain);
    if (sqlite3_step(purge.s) != SQLITE_DONE)
        return std::string(sqlite3_errmsg(db_));
    // Give the space back: the index of a cleared history should not keep its words on disk.
    return exec("INSERT INTO item_fts(item_fts) VALUES ('optimize'); PRAGMA wal_checkpoint(TRUNCATE);");
}

std::string DesktopSearchDatabase::matchExpression(const std::vector<std::string>& terms)
{
    std::string expression;
    for (const auto& term : terms) {
        const std::string folded = SearchFold::fold(UnicodeText::trimmed(term));
        if (folded.empty())
            continue;
        // Inside quotes, words such as OR and signs such as * are plain text to FTS5, and a quote
        // in the term is written twice. The star after the closing quote makes the last word a
        // prefix: the terms "New York" and "Caf" give "new york"* AND "caf"*.
        std::string quoted = "\"";
        for (const char c : folded)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        expression += (expression.empty() ? "" : " AND ") + quoted + "\"*";
    }
    return expression;
}

std::vector<std::string> DesktopSearchDatabase::search(const std::vector<std::string>& terms, int limit) const
{
    std::vector<std::string> result;
    const std::string expression = matchExpression(terms);
    // FTS5 rejects an empty expression as a syntax error, so terms without text find nothing
    // before a query is made.
    if (expression.empty())
        return result;
    // Newest first, walking the clips by date until enough match ("+rowid" keeps SQLite from
    // sorting every match instead, which for a common word's first letters is most of the index).
    Statement query(db_, "SELECT identifier FROM item WHERE +rowid IN "
                         "(SELECT rowid FROM item_fts WHERE item_fts MATCH ?1) ORDER BY created DESC LIMIT ?2");
    query.text(1, expression);
    sqlite3_bind_int(query.s, 2, limit);
    // An error ends the loop just as the last row does, so the caller gets what was found until
    // then.
    while (sqlite3_step(query.s) == SQLITE_ROW)
        result.push_back(query.column(0));
    return result;
}

std::vector<DesktopSearchMeta> DesktopSearchDatabase::metas(const std::vector<std::string>& identifiers) const
{
    std::vector<DesktopSearchMeta> result;
    Statement query(db_, "SELECT title, body FROM item WHERE identifier = ?1");
    // One lookup for each identifier keeps the caller's order, and one asked for twice is answered
    // twice.
    for (const auto& identifier : identifiers) {
        query.text(1, identifier);
        if (sqlite3_step(query.s) == SQLITE_ROW)
            result.push_back({identifier, query.column(0), description(query.column(1))});
        sqlite3_reset(query.s);
    }
    return result;
}

int DesktopSearchDatabase::version() const
{
    Statement query(db_, "PRAGMA user_version");
    // A file that never had a version set reads as 0, the same as a failed query, so open() treats
    // both as older than kVersion.
    return sqlite3_step(query.s) == SQLITE_ROW ? sqlite3_column_int(query.s, 0) : 0;
}

int DesktopSearchDatabase::count() const
{
    Statement query(db_, "SELECT count(*) FROM item");
    return sqlite3_step(query.s) == SQLITE_ROW ? sqlite3_column_int(query.s, 0) : 0;
}

}
