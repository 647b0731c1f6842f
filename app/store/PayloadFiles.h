#pragma once
#include "core/store/ClipContent.h"

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <optional>
#include <system_error>
#include <string>
#include <string_view>

namespace morvel {

// Names of payload files and the paths built from them.
struct PayloadFiles {
    // The data folder's subfolder that holds the payload files of a kind ("images" for pictures
    // and SVG, "videos", "files"); nothing for text, which has none.
    static const char* folderName(ClipContent::Kind kind);
    // One plain path component: not empty, not "." or "..", no "/" and no NUL.
    static bool isPlainName(std::string_view name);
    // folder + "/" + name, or nothing (empty) when the name is not a plain component.
    static QString path(const QString& folder, std::string_view name);
    // A payload file's bytes, or nothing when the path is empty or names no regular file (nothing
    // that could block is opened).
    static std::optional<QByteArray> read(const QString& path);
    // The extension of a name's last component ("" for none, for ".bashrc" and for "a.").
    static std::string extension(std::string_view name);
    // A fresh upper-case UUID, then "." + extension when there is one.
    static std::string freshName(const std::string& extension);

    // Copies a file, or a folder with everything in it (symbolic links as links; named pipes,
    // sockets and devices left out). Each folder gets its permissions once it is filled, so a
    // read-only sub-folder is copied whole. False, with the error, when something could not be copied.
    static bool copy(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error);
    // Removes a file, or a folder with everything in it, read-only sub-folders too. What cannot be
    // removed stays: a failure is no reason to stop.
    static void remove(const std::filesystem::path& path);
};

}
