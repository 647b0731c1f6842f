#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// A long text kept in a file of its own in "texts" beside the clip database, named by its clip: its
// bytes as they are, written a piece at a time and put in place whole, so the text is never held
// twice nor encoded whole to keep it.
struct LongTextFile {
    // The file of the clip `id` for the database at `databasePath`.
    static std::string path(const std::string& databasePath, std::string_view id);
    static std::string folder(const std::string& databasePath);
    // Nothing when the text is in place (synced to disk), else the error; nothing is left half written.
    static std::optional<std::string> write(const std::string& path, std::string_view text);
    // The text, or nothing when the path names no regular file or it cannot be read whole.
    static std::optional<std::string> read(const std::string& path);
};

}
