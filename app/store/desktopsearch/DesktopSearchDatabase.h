#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace morvel {

// One entry of the desktop search index.
struct DesktopSearchItem {
    std::string identifier;  // the clip's id, upper case
    std::string title;
    std::string body;
    std::vector<std::string> keywords;
    double created = 0;  // seconds since 1970
    bool operator==(const DesktopSearchItem&) const = default;
};

// What the desktop shows of a result.
struct DesktopSearchMeta {
    std::string identifier;
    std::string title;
    std::string description;
    bool operator==(const DesktopSearchMeta&) const = default;
};

// The desktop search index's file: an SQLite table of entries with an FTS5 index over their
// title, body and keywords, folded as the clip search folds them (case and marks). Not thread
// safe: one thread uses it at a time.
class DesktopSearchDatabase {
public:
    static constexpr const char* domain = "com.velquor.morvel.clips";

    // Nothing, with the reason in `error`, when the file cannot be opened or made.
    static std::unique_ptr<DesktopSearchDatabase> open(const std::string& path, std::string* error = nullptr);
    ~DesktopSearchDatabase();
    DesktopSearchDatabase(const DesktopSearchDatabase&) = delete;
    DesktopSearchDatabase& operator=(const DesktopSearchDatabase&) = delete;

    // Adds the entries, or replaces those with the same identifier; one transaction.
    std::optional<std::string> index(const std::vector<DesktopSearchItem>& items);
    std::optional<std::string> remove(const std::vector<std::string>& identifiers);
    // Removes every entry of the domain.
    std::optional<std::string> purgeAll();

    // The entries holding a word that starts with every term (folded), newest first.
    std::vector<std::string> search(const std::vector<std::string>& terms, int limit) const;
    // In the order asked; unknown identifiers are left out.
    std::vector<DesktopSearchMeta> metas(const std::vector<std::string>& identifiers) const;
    int count() const;

    // The FTS5 query for the terms: each folded, quoted as a string and made a prefix, all
    // required. Empty when no term has text.
    static std::string matchExpression(const std::vector<std::string>& terms);

private:
    explicit DesktopSearchDatabase(sqlite3* db);
    std::optional<std::string> exec(const char* sql);
    int version() const;

    sqlite3* db_;
};

}
