/*
 * Reads and writes whole files for sync, and seals or opens their contents with SyncEnvelope.
 * Sealing is separate from the disk: a caller passes bytes through seal before writePrivately, and
 * through open after read.
 */
#include "app/sync/SyncFiles.h"

#include "core/sync/sealing/SyncEnvelope.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

namespace morvel {

bool SyncFiles::writePrivately(const QString& path, const std::string& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Narrowed before the first byte goes in, so the content doesn't sit in a temporary file
    // others can read. A failed write below makes commit() return false and leaves the old file.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return file.commit();
}

std::optional<std::string> SyncFiles::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file gives an empty string, not nullopt.
    const QByteArray bytes = file.readAll();
    return bytes.toStdString();
}

std::optional<std::string> SyncFiles::seal(const std::string& plain, const SyncBytes& syncKey, const QString& name)
{
    const std::string bound = name.toStdString();
    const auto sealed = SyncEnvelope::seal(std::span(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()),
                                           syncKey, {"", "local file", bound}, SyncEnvelope::Form::unpadded);
    if (!sealed)
        return std::nullopt;
    return std::string(sealed.value().begin(), sealed.value().end());
}

std::optional<std::string> SyncFiles::open(const std::string& sealed, const SyncBytes& syncKey, const QString& name)
{
    const std::string bound = name.toStdString();
    // The context must match the one seal passes, label and name alike.
    const auto opened =
        SyncEnvelope::open(std::span(reinterpret_cast<const std::uint8_t*>(sealed.data()), sealed.size()), syncKey,
                           {"", "local file", bound});
    if (!opened)
        return std::nullopt;
    return std::string(opened.value().begin(), opened.value().end());
}

void SyncFiles::makePrivateFolder(const QString& path)
{
    // mkpath also succeeds for a folder already there, so its mode is set to 0700 again.
    if (QDir().mkpath(path))
        ::chmod(QFile::encodeName(path).constData(), 0700);
}

}
