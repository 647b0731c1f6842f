#pragma once
#include "core/sync/records/SyncValue.h"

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

    // The files that hold clip texts and file keys are sealed under the sync key, bound to their
    // name. One written by an earlier version is plain JSON, which still reads.
    static std::optional<std::string> seal(const std::string& plain, const SyncBytes& syncKey, const QString& name);
    // Nothing when the bytes do not open under the key.
    static std::optional<std::string> open(const std::string& sealed, const SyncBytes& syncKey, const QString& name);
    static bool isPlain(const std::string& bytes) { return !bytes.empty() && bytes.front() == '{'; }
};

}
