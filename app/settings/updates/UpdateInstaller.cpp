/*
 * Takes a release from its address to a relaunched program in stages: download into a file, check
 * and unpack on a pool thread, exchange the folders, relaunch. Each stage ends by calling the
 * next, and a failure at any of them goes through one function that records the error, removes the
 * staging folder and sets the failed stage. The item, the target and the staging files are members
 * because they must outlive the call that starts the install. Each change of stage and each new
 * percent of the download is signalled, so that a view can follow.
 */
#include "app/settings/updates/UpdateInstaller.h"

#include "app/settings/updates/ReleaseArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace morvel {

UpdateInstaller::UpdateInstaller(UpdateInstallerServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

// Defined here because the header only forward-declares QFile and QTemporaryDir, and the
// unique_ptr members need the complete types to delete them.
UpdateInstaller::~UpdateInstaller() = default;

void UpdateInstaller::install(const UpdateItem& item, const UserInstall& target)
{
    if (busy())
        return;
    // Copied, because the later stages read them long after this call has returned.
    item_ = item;
    target_ = target;
    error_.reset();
    received_ = 0;
    // No real percentage is -1, so the first chunk is signalled even at 0 percent.
    shownPercent_ = -1;
    // Beside the install, so that the swap stays on one file system.
    const QString parent = QFileInfo(target.folder).absolutePath();
    staging_ = std::make_unique<QTemporaryDir>(QDir(parent).filePath(QStringLiteral(".morvel-update-XXXXXX")));
    archive_ = std::make_unique<QFile>(staging_->filePath(QStringLiteral("release.tar.gz")));
    // A parent folder that cannot be written to ends the install here, before anything is fetched.
    if (!staging_->isValid() || !archive_->open(QIODevice::WriteOnly))
        return fail(
            UpdateError::ours(UpdateError::installFailed,
                              QStringLiteral("Couldn't make a folder beside Morvel's folder (%1).").arg(parent)));
    setStage(Stage::downloading);
    services_.fetcher.fetch(
        QUrl(QString::fromStdString(item.url)), item.length,
        [this](std::optional<UpdateError> error, const QByteArray&) { downloaded(std::move(error)); },
        [this](const QByteArray& chunk) {
            // A short write stops the transfer; downloaded() then gets the fetcher's badDownload.
            if (archive_->write(chunk) != chunk.size())
                return false;
            received_ += chunk.size();
            // 15 MB of 30 MB gives 50. The lower bound of 1 avoids a division by zero for an item
            // without a length. Signalling only a changed whole percent keeps the number of
            // updates small however many chunks arrive.
            const int percent = static_cast<int>(received_ * 100 / std::max<qint64>(item_->length, 1));
            if (percent != shownPercent_) {
                shownPercent_ = percent;
                emit changed();
            }
            return true;
        },
        UpdateFetcher::Timeout::idle);
}

void UpdateInstaller::downloaded(std::optional<UpdateError> error)
{
    // Closing writes out what QFile still buffers. The pool thread gets only the file's name, so
    // the bytes must be in the file by then.
    archive_->close();
    if (error)
        return fail(*error);
    setStage(Stage::unpacking);
    // Reading back 30 MB and unpacking them: away from the interface.
    QPointer<UpdateInstaller> self(this);
    QThreadPool::globalInstance()->start([self, archive = archive_->fileName(), item = *item_,
                                          into = staging_->filePath(QStringLiteral("unpacked")),
                                          program = target_->program] {
        std::optional<UpdateError> failure = ReleaseArchive::check(archive, item);
        ReleaseArchive::Unpacked result;
        if (!failure && !QDir().mkdir(into))
            failure =
                UpdateError::ours(UpdateError::installFailed, QStringLiteral("Couldn't make a folder to unpack into."));
        if (!failure)
            result = ReleaseArchive::unpack(archive, into, program);
        // A failed check or mkdir means that unpack() never ran, so its error is put into the
        // result here; otherwise the result keeps what unpack() reported.
        if (failure)
            result.error = failure;
        QMetaObject::invokeMethod(
            self.data(),
            [self, result] {
                if (self)
                    self->unpacked(result.error, result.folder);
            },
            Qt::QueuedConnection);
    });
}

void UpdateInstaller::unpacked(std::optional<UpdateError> error, const QString& folder)
{
    // Done on the main thread because it is a single rename call and copies no files.
    if (!error)
        error = swap(target_->folder, folder);
    if (error)
        return fail(*error);
    // The earlier release is now where the new one was unpacked, and goes with the staging folder.
    staging_.reset();
    archive_.reset();
    if (services_.log)
        services_.log(QStringLiteral("updates: installed %1 in %2; relaunching")
                          .arg(QString::fromStdString(item_->version), target_->folder));
    setStage(Stage::installed);
    // The swap leaves the install's path as it was, so the same program path now leads to the new
    // release. This comes last, since relaunching ends the process.
    services_.relaunch(QDir(target_->folder).filePath(target_->program));
}

std::optional<UpdateError> UpdateInstaller::swap(const QString& installed, const QString& staged)
{
    const QByteArray from = QFile::encodeName(staged);
    const QByteArray to = QFile::encodeName(installed);
    // RENAME_EXCHANGE needs both names to exist on one file system, which staging beside the
    // install provides. Moving the old folder away first would leave a moment without any install.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
        return std::nullopt;
    // A file system that cannot exchange two names in one step gets no half-replaced install either.
    const int code = errno;
    return UpdateError::ours(
        UpdateError::installFailed,
        QStringLiteral("Couldn't put the new version in place (%1).").arg(QString::fromLocal8Bit(std::strerror(code))));
}

void UpdateInstaller::fail(const UpdateError& error)
{
    error_ = error;
    // The file is closed before the folder that holds it is removed.
    archive_.reset();
    staging_.reset();  // what was downloaded and unpacked goes; the install was never touched
    if (services_.log)
        services_.log(QStringLiteral("updates: install failed: ") + error.describe());
    setStage(Stage::failed);
}

void UpdateInstaller::clearFailure()
{
    // Only a failure is cleared, so a call at any other stage leaves a running install alone.
    if (stage_ == Stage::failed) {
        error_.reset();
        setStage(Stage::idle);
    }
}

void UpdateInstaller::setStage(Stage stage)
{
    stage_ = stage;
    emit changed();
}

}
