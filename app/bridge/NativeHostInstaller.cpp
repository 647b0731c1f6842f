/*
 * Puts one and the same JSON manifest into the folder of each supported browser found, and deletes
 * those files again. install() and uninstall() walk the same table and build the target path the
 * same way, from the row's hosts folder and fileName(), so what one writes the other finds. No
 * record is kept of what was written: the files on disk are the only state, and both methods can
 * be repeated.
 */
#include "app/bridge/NativeHostInstaller.h"

#include "core/bridge/BridgeProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace morvel {

namespace {

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}

NativeHostInstaller::NativeHostInstaller(QString configHome, QString helperPath,
                                         std::function<void(const std::function<QString()>& message)> captureLog)
    : configHome_(std::move(configHome))
    , helperPath_(std::move(helperPath))
    , captureLog_(std::move(captureLog))
{
}

QString NativeHostInstaller::fileName() { return toQString(BridgeProtocol::hostName) + QStringLiteral(".json"); }

QString NativeHostInstaller::installedHelperPath()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + toQString(BridgeProtocol::helperName);
}

QStringList NativeHostInstaller::install() const
{
    // QFileInfo looks through symbolic links, so a link to an executable file passes as well.
    const QFileInfo helper(helperPath_);
    // Browsers start the host only by an absolute path.
    if (!helper.isAbsolute() || !helper.isFile() || !helper.isExecutable())
        return {};
    // The text depends only on the helper's path, so it is built once, and the same bytes are
    // compared with and written to every browser's file.
    const std::string manifestText = BridgeProtocol::hostManifest(helperPath_.toStdString());
    const QByteArray manifest(manifestText.data(), qsizetype(manifestText.size()));

    QStringList served;
    for (const auto& row : BridgeProtocol::browserHostFolders()) {
        const QString browser = QString::fromStdString(row.browser);
        // A file or a folder of that name: the browser is installed.
        if (!QFileInfo::exists(configHome_ + QLatin1Char('/') + QString::fromStdString(row.supportFolder)))
            continue;
        const QString hosts = configHome_ + QLatin1Char('/') + QString::fromStdString(row.hostsFolder);
        const QString target = hosts + QLatin1Char('/') + fileName();
        QFile current(target);
        // The sizes are compared first, so a file of another length is not read. A missing or
        // unreadable file fails at open() and goes on to be written.
        if (current.open(QIODevice::ReadOnly) && current.size() == manifest.size() && current.readAll() == manifest) {
            served.push_back(browser);
            continue;
        }
        current.close();
        QSaveFile file(target);
        // The folder must exist before open(), because QSaveFile creates its temporary file beside
        // the target. Only commit() renames it into place; if an earlier step fails, the chain
        // stops, the temporary file is dropped and the old manifest stays as it was.
        const bool written = QDir().mkpath(hosts) && file.open(QIODevice::WriteOnly)
                             && file.write(manifest) == manifest.size() && file.commit();
        if (written) {
            served.push_back(browser);
        } else if (captureLog_) {
            // A failure leaves out this browser only; the loop goes on with the next row.
            captureLog_(
                [browser] { return QStringLiteral("bridge: couldn't write the %1 host manifest").arg(browser); });
        }
    }
    return served;
}

void NativeHostInstaller::uninstall() const
{
    // Removing a file that does not exist merely returns false, which is ignored here.
    for (const auto& row : BridgeProtocol::browserHostFolders())
        QFile::remove(configHome_ + QLatin1Char('/') + QString::fromStdString(row.hostsFolder) + QLatin1Char('/')
                      + fileName());
}

}
