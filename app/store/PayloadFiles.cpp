/*
 * Builds the names and paths of payload files, and reads, copies and removes them on disk. A path
 * is made only from a name that isPlainName accepts, so one holding "/" or equal to ".." gives no
 * path. The copying and the removing both treat a link as itself and do not walk through it. A
 * copy that fails leaves what it had written so far, which the caller clears with remove.
 */
#include "app/store/PayloadFiles.h"

#include "core/base/NamedEnum.h"
#include "core/base/Uuid.h"
#include "platform/files/RegularFile.h"

#include <QFile>

namespace morvel {

namespace {

// Pictures and SVG share a folder; text has none.
constexpr EnumNames<ClipContent::Kind, 4> kFolderNames{{
    {ClipContent::Kind::image, "images"},
    {ClipContent::Kind::svg, "images"},
    {ClipContent::Kind::video, "videos"},
    {ClipContent::Kind::file, "files"},
}};

}

const char* PayloadFiles::folderName(ClipContent::Kind kind)
{
    const std::string_view name = nameOf(kFolderNames, kind);
    return name.empty() ? nullptr : name.data();
}

bool PayloadFiles::isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
           && name.find('\0') == std::string_view::npos;
}

QString PayloadFiles::path(const QString& folder, std::string_view name)
{
    if (!isPlainName(name))
        return {};
    // The length is passed because a string_view need not end in NUL.
    return folder + QLatin1Char('/') + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

std::optional<QByteArray> PayloadFiles::read(const QString& path)
{
    QFile file;
    if (path.isEmpty() || !RegularFile::open(file, path))
        return std::nullopt;
    return file.readAll();
}

std::string PayloadFiles::extension(std::string_view name)
{
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    // A NUL taken into the extension would end up in a fresh name, which path() then refuses.
    if (name.find('\0') != std::string_view::npos)
        return {};
    // The last dot counts: "a.tar.gz" gives "gz".
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return std::string(name.substr(dot + 1));
}

std::string PayloadFiles::freshName(const std::string& extension)
{
    std::string name = Uuid::random().toString();
    if (!extension.empty())
        name += "." + extension;
    return name;
}

bool PayloadFiles::copy(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error)
{
    namespace fs = std::filesystem;
    const fs::file_status status = fs::symlink_status(from, error);
    if (error)
        return false;
    if (fs::is_symlink(status)) {
        fs::copy_symlink(from, to, error);
        return !error;
    }
    if (!fs::is_directory(status)) {
        fs::copy_file(from, to, error);
        return !error;
    }
    // create_directory returns false without an error when the folder is already there. That is
    // made a failure, so that a copy is not mixed into an existing folder.
    if (!fs::create_directory(to, error) && !error)
        error = std::make_error_code(std::errc::file_exists);
    if (error)
        return false;
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        // What is neither a file, a folder nor a link (a named pipe, a socket, a device) holds
        // nothing to keep, and reading it could wait for ever.
        std::error_code kindError;
        // An entry whose kind cannot be read is not skipped: it goes on to copy, which reports the
        // error.
        const fs::file_status entry = it->symlink_status(kindError);
        if (!kindError && !fs::is_regular_file(entry) && !fs::is_directory(entry) && !fs::is_symlink(entry))
            continue;
        if (!copy(it->path(), to / it->path().filename(), error))
            return false;
    }
    if (error)
        return false;
    fs::permissions(to, status.permissions(), error);
    return !error;
}

void PayloadFiles::remove(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // A folder without write permission keeps what is in it: open each one up first.
    if (fs::is_directory(fs::symlink_status(path, error))) {
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
        // The iterator hands out a folder before it opens it, so the permission added in the loop
        // body is in place when the next increment goes in. A folder with mode 0555 becomes 0755.
        for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
            std::error_code ignored;
            if (fs::is_directory(it->symlink_status(ignored)))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(path, error);
}

}
