/*
 * Verifies a downloaded release archive and unpacks it with the tar program. check() compares the
 * length and then the SHA-256 with the feed's item; unpack() inspects only what came out, so
 * check() has to succeed first. Both block until they are done and report success as an empty
 * error.
 */
#include "app/settings/updates/ReleaseArchive.h"

#include "app/settings/updates/UserInstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <memory>
#include <openssl/evp.h>

namespace morvel {
namespace {

// refused() is for a file that does not match the feed's item; failed() is for the other things
// that stop an install, an archive with the wrong contents among them.
UpdateError refused(const QString& why) { return UpdateError::ours(UpdateError::badDownload, why); }
UpdateError failed(const QString& why) { return UpdateError::ours(UpdateError::installFailed, why); }

// A plain file or folder, not a link to one.
bool isPlain(const QFileInfo& info) { return info.exists() && !info.isSymLink(); }

}

std::optional<UpdateError> ReleaseArchive::check(const QString& archive, const UpdateItem& item)
{
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("The download could not be read back."));
    // Compared first because it is cheap: a download that was cut short is turned away before any
    // hashing.
    if (file.size() != item.length)
        return refused(QStringLiteral("The download has %1 bytes, not the %2 the update feed names.")
                           .arg(file.size())
                           .arg(item.length));
    // OpenSSL's SHA-256 uses the processor's instructions for it: several times Qt's pace on 30 MB.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> hash(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // EVP_MD_CTX_new() gives null when it cannot allocate, and EVP_DigestInit_ex() answers 1 for
    // success.
    if (!hash || EVP_DigestInit_ex(hash.get(), EVP_sha256(), nullptr) != 1)
        return failed(QStringLiteral("SHA-256 is not available."));
    // Reading 1 << 20 = 1,048,576 bytes at a time keeps memory use the same for an archive of any
    // size.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 read; (read = file.read(chunk.data(), chunk.size())) > 0;)
        EVP_DigestUpdate(hash.get(), chunk.constData(), static_cast<std::size_t>(read));
    // read() ends the loop with 0 at the end of the file and with -1 on an error. Without this
    // test a half-read file would be reported as having a wrong digest.
    if (file.error() != QFileDevice::NoError)
        return failed(QStringLiteral("The download could not be read back."));
    // Sized for the longest digest and then cut to the size OpenSSL reports: 32 bytes for SHA-256,
    // which toHex() turns into 64 lower-case digits. The comparison is exact, so the item's text
    // has to be lower case too.
    QByteArray digest(EVP_MAX_MD_SIZE, '\0');
    unsigned int size = 0;
    EVP_DigestFinal_ex(hash.get(), reinterpret_cast<unsigned char*>(digest.data()), &size);
    digest.truncate(static_cast<qsizetype>(size));
    if (digest.toHex() != QByteArray::fromStdString(item.sha256))
        return refused(QStringLiteral("The download's SHA-256 differs from the one the update feed names."));
    return std::nullopt;
}

ReleaseArchive::Unpacked ReleaseArchive::unpack(const QString& archive, const QString& into, const QString& program)
{
    QProcess tar;
    tar.setProcessChannelMode(QProcess::MergedChannels);
    // Without --no-same-owner, tar run as root would give the files the owners recorded in the
    // archive.
    tar.start(QStringLiteral("tar"), {QStringLiteral("--extract"), QStringLiteral("--gzip"), QStringLiteral("--file"),
                                      archive, QStringLiteral("--directory"), into, QStringLiteral("--no-same-owner")});
    if (!tar.waitForStarted())
        return {failed(QStringLiteral("The archive tool (tar) did not start.")), {}};
    // -1 waits without a limit; the default would give up after 30 seconds.
    tar.waitForFinished(-1);
    if (tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0)
        return {failed(QStringLiteral("The archive did not unpack: ")
                       + QString::fromLocal8Bit(tar.readAll()).trimmed().section(u'\n', 0, 0)),
                {}};
    const QString folder = QDir(into).filePath(QLatin1String(UserInstall::archiveFolder));
    const QFileInfo executable(QDir(folder).filePath(program));
    const QFileInfo marker(QDir(folder).filePath(QLatin1String(UserInstall::markerName)));
    // isDir() and isFile() follow symbolic links, so isPlain() is asked as well: a link in place
    // of the folder, the program or the marker is turned down.
    if (!isPlain(QFileInfo(folder)) || !QFileInfo(folder).isDir() || !isPlain(executable) || !executable.isFile()
        || !executable.isExecutable() || !isPlain(marker) || !marker.isFile())
        return {failed(QStringLiteral("The archive does not hold a user-local Morvel.")), {}};
    return {std::nullopt, folder};
}

}
