#pragma once
#include <QString>
#include <optional>
#include <string>

namespace morvel {

// The files of sync under the data folder: written whole, atomically, readable by the user only.
struct SyncFiles {
    // False when the file could not be written; the old one then stays.
    static bool writePrivately(const QString& path, const std::string& bytes);
    static std::optional<std::string> read(const QString& path);
    // Makes the folder (and its parents), readable by the user only.
    static void makePrivateFolder(const QString& path);
};

}
