/*
 * Keeps each long text as raw bytes in its own file, in a "texts" folder next to the database.
 * Paths are derived from the database's path and the clip's id; writing replaces the file in one
 * step, and reading gives the whole text or nothing.
 */
#include "app/store/LongTextFile.h"

#include "platform/files/FileWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>

namespace morvel {

// For /data/morvel.store this gives /data/texts.
std::string LongTextFile::folder(const std::string& databasePath)
{
    return (std::filesystem::path(databasePath).parent_path() / "texts").string();
}

std::string LongTextFile::path(const std::string& databasePath, std::string_view id)
{
    return folder(databasePath) + "/" + std::string(id) + ".txt";
}

std::optional<std::string> LongTextFile::write(const std::string& path, std::string_view text)
{
    const QString name = QFile::decodeName(path.c_str());
    if (!QDir().mkpath(QFileInfo(name).path()))
        return "cannot make the folder of " + path;
    // QSaveFile writes to a temporary file and renames it over the target in commit(), so an
    // earlier text stays until the new one is complete.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString().toStdString();
    constexpr std::size_t pieceBytes = std::size_t{1} << 20;
    // Pieces are at most 1 MiB: a text of 2.5 MiB goes in three. An empty text skips the loop and
    // still commits an empty file.
    for (std::size_t at = 0; at < text.size(); at += pieceBytes) {
        const std::string_view piece = text.substr(at, pieceBytes);
        if (auto error =
                FileWriting::writeAll(file, QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())))) {
            file.cancelWriting();
            return error;
        }
    }
    if (!file.commit())
        return FileWriting::reason(file);
    return std::nullopt;
}

std::optional<std::string> LongTextFile::read(const std::string& path)
{
    const QString name = QFile::decodeName(path.c_str());
    const QFileInfo info(name);
    // isFile() follows links, so links are refused separately.
    if (!info.isFile() || info.isSymLink())
        return std::nullopt;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    std::string text(static_cast<std::size_t>(file.size()), '\0');
    // A short read, as when the file shrank after its size was taken, gives nothing and not a cut
    // text.
    if (file.read(text.data(), file.size()) != file.size())
        return std::nullopt;
    return text;
}

}
