/*
 * Picks what to keep from a copied file list and brings it in as SVG text or as a payload file.
 * copyIn does the work for videos and documents: it resolves the path, looks for the same bytes
 * among the recent clips, and otherwise copies under a fresh name. A failed copy is noted and the
 * next path is tried. The object owns the file at payloadPath_ and removes it on destruction,
 * unless takePayload or a move has passed it on.
 */
#include "app/store/PreparedFiles.h"

#include "app/store/PayloadFiles.h"
#include "app/store/thumbnails/DocumentThumbnailer.h"
#include "app/store/thumbnails/VideoThumbnailer.h"
#include "core/base/UnicodeText.h"
#include "platform/files/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <cerrno>
#include <filesystem>

namespace morvel {

namespace {

constexpr qint64 maxSvgFileBytes = 5'000'000;

// Lower case, so that "A.SVG" is taken as "svg".
QString extensionOf(const QString& path) { return QFileInfo(path).suffix().toLower(); }

bool isVideo(const QString& path)
{
    if (VideoThumbnailer::extensions().contains(extensionOf(path).toStdString()))
        return true;
    // Matched by the name alone, without opening the file. Audio is kept as a video too.
    const QString mime = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    return mime.startsWith(QStringLiteral("video/")) || mime.startsWith(QStringLiteral("audio/"));
}

bool isDocument(const QString& path)
{
    return DocumentThumbnailer::extensions().contains(extensionOf(path).toStdString());
}

// An SVG file's text: nothing when it is no regular file, larger than the limit (told by its size
// before any read), empty or not UTF-8.
std::optional<std::string> svgFileText(const QString& path)
{
    QFile file;
    if (!RegularFile::open(file, path) || file.size() > maxSvgFileBytes)
        return std::nullopt;
    // One byte more than the limit is asked for, so that a file that grew after the size check is
    // refused and not cut short.
    const QByteArray bytes = file.read(maxSvgFileBytes + 1);
    if (bytes.isEmpty() || bytes.size() > maxSvgFileBytes)
        return std::nullopt;
    std::string text = bytes.toStdString();
    if (!UnicodeText::isValidUtf8(text))
        return std::nullopt;
    return text;
}

// Equal bytes, read in blocks; only regular files.
bool sameContents(const QString& a, const QString& b)
{
    QFile x, y;
    if (!RegularFile::open(x, a) || !RegularFile::open(y, b) || x.size() != y.size())
        return false;
    constexpr qint64 block = 65536;
    while (!x.atEnd()) {
        const QByteArray bx = x.read(block);
        // An empty read before the end means a failure; without this test the loop might not end.
        // Two empty files skip the loop and count as equal.
        if (bx.isEmpty() || bx != y.read(block))
            return false;
    }
    return y.atEnd();
}

}

bool PreparedFiles::keeps(const QString& path)
{
    return extensionOf(path) == QStringLiteral("svg") || isVideo(path) || isDocument(path);
}

PreparedFiles PreparedFiles::prepare(const QStringList& paths, const Context& context)
{
    PreparedFiles files;
    for (const auto& path : paths) {
        if (extensionOf(path) != QStringLiteral("svg"))
            continue;
        // An SVG that cannot be used leaves svgText empty, and the next one is tried.
        if ((files.svgText = svgFileText(path)))
            return files;
    }
    // Videos get a pass of their own before documents, so a video wins even when a document stands
    // earlier in the list.
    for (const auto& path : paths)
        if (isVideo(path) && files.copyIn(path, ClipContent::Kind::video, context))
            return files;
    for (const auto& path : paths)
        if (isDocument(path) && files.copyIn(path, ClipContent::Kind::file, context))
            return files;
    return files;
}

PreparedFiles PreparedFiles::copy(const QString& path, ClipContent::Kind kind, const Context& context)
{
    PreparedFiles files;
    files.copyIn(path, kind, context);
    return files;
}

bool PreparedFiles::copyIn(const QString& path, ClipContent::Kind kind, const Context& context)
{
    namespace fs = std::filesystem;
    fs::path named(QFile::encodeName(path).toStdString());
    if (named.filename().empty())  // "folder/"
        named = named.parent_path();
    // The copy is of what a link names, and only of a file or a folder on a disk.
    const QString source = QFile::decodeName(QByteArray::fromStdString(named.string()));
    const RegularFile::Kind found = RegularFile::kindOf(source);
    if (found == RegularFile::Kind::other)
        return false;
    std::error_code error;
    // PayloadFiles::copy would copy a link as a link, so it is given the resolved path. `named`
    // keeps the name the user copied, for originalName and the extension.
    const fs::path resolved = fs::canonical(named, error);
    if (error)
        return false;
    if (found == RegularFile::Kind::file) {
        // Taken before any byte is read, so that a change made during the copy shows as a
        // difference later.
        if (kind == ClipContent::Kind::file)
            origin = PasteFiles::Origin::of(source);
        // Folders are not compared. A match returns without a payload file, so takePayload gives
        // an empty name.
        for (const auto& recent : context.recent) {
            if (recent.kind == kind && sameContents(source, recent.payload)) {
                copied = kind;
                sameAsRecent = recent.clipID;
                return true;
            }
        }
    }
    const bool video = kind == ClipContent::Kind::video;
    const std::string extension = PayloadFiles::extension(named.filename().string());
    const std::string name = PayloadFiles::freshName(extension.empty() && video ? "mov" : extension);
    const QString target = PayloadFiles::path(video ? context.videoFolder : context.fileFolder, name);
    const fs::path targetPath(QFile::encodeName(target).toStdString());
    // A failed copy may have left part of the file or folder at the target, so that is removed.
    if (!PayloadFiles::copy(resolved, targetPath, error)) {
        PayloadFiles::remove(targetPath);
        failures.emplace_back(kind, reasonOf(error));
        // Only the first copy without room is kept as waiting. Its fresh name is kept with it,
        // although nothing is there under that name yet.
        if (noRoom(error) && !waiting) {
            waiting = Waiting{kind, resolved, name, reasonOf(error)};
            originalName = named.filename().string();
        }
        return false;
    }
    copied = kind;
    originalName = named.filename().string();
    payloadName_ = name;
    payloadPath_ = target;
    return true;
}

bool PreparedFiles::noRoom(const std::error_code& error)
{
    // std::errc has no value for a full quota, so EDQUOT is compared by number, in whichever of
    // the two categories the error came.
    return error == std::errc::no_space_on_device || error == std::errc::file_too_large
           || (error.category() == std::generic_category() && error.value() == EDQUOT)
           || (error.category() == std::system_category() && error.value() == EDQUOT);
}

std::string PreparedFiles::reasonOf(const std::error_code& error)
{
    return error == std::errc::no_space_on_device ? "the disk is full" : error.message();
}

// The members start out empty, so the assignment finds no payload of its own to remove.
PreparedFiles::PreparedFiles(PreparedFiles&& other) noexcept { *this = std::move(other); }

PreparedFiles& PreparedFiles::operator=(PreparedFiles&& other) noexcept
{
    if (this == &other)
        return *this;
    // The payload held so far is about to lose its owner, so its file goes first.
    removePayload();
    svgText = std::move(other.svgText);
    copied = other.copied;
    sameAsRecent = other.sameAsRecent;
    originalName = std::move(other.originalName);
    origin = std::move(other.origin);
    failures = std::move(other.failures);
    waiting = std::move(other.waiting);
    // Emptied in `other`, whose destructor would otherwise remove the file that now belongs here.
    payloadName_ = std::exchange(other.payloadName_, {});
    payloadPath_ = std::exchange(other.payloadPath_, {});
    return *this;
}

PreparedFiles::~PreparedFiles() { removePayload(); }

std::string PreparedFiles::takePayload()
{
    // With no path left, the destructor leaves the file in place for the caller.
    payloadPath_.clear();
    return std::exchange(payloadName_, {});
}

void PreparedFiles::removePayload()
{
    // The payload may be a whole folder, which QFile::remove would not take.
    if (!payloadPath_.isEmpty())
        PayloadFiles::remove(std::filesystem::path(QFile::encodeName(payloadPath_).toStdString()));
    payloadPath_.clear();
    payloadName_.clear();
}

}
