/*
 * Chooses the file to offer when a clip is pasted. The file the payload came from is preferred
 * while it is unchanged and has the right name; otherwise the payload is copied under that name
 * into a private folder, and if that fails the payload itself is offered. One such folder is held
 * at a time, until the next copy, release() or destruction. The mutex guards the known origins and
 * the held folder.
 */
#include "app/store/PasteFiles.h"

#include "app/store/PayloadFiles.h"
#include "core/base/Uuid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>

namespace morvel {

namespace {

std::filesystem::path fsPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}

// lstat() looks at the path itself, so a symbolic link is refused even when it leads to a regular
// file.
std::optional<PasteFiles::Origin> PasteFiles::Origin::of(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return Origin{path, status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

// The path is looked at afresh. A file replaced under the same name shows by its inode, one edited
// in place by its size or its modification time, down to the nanosecond.
bool PasteFiles::Origin::unchanged() const
{
    const auto now = of(path);
    return now && now->device == device && now->inode == inode && now->size == size
           && now->modified.tv_sec == modified.tv_sec && now->modified.tv_nsec == modified.tv_nsec;
}

PasteFiles::PasteFiles(QString runtimeRoot) : root_(std::move(runtimeRoot)) {}

PasteFiles::~PasteFiles() { release(); }

void PasteFiles::noteOrigin(const std::string& payload, Origin origin)
{
    std::lock_guard lock(mutex_);
    // Noting a payload again moves it to the end, so the entry dropped over originsKept is the one
    // noted longest ago.
    std::erase_if(origins_, [&payload](const auto& known) { return known.first == payload; });
    origins_.emplace_back(payload, std::move(origin));
    if (origins_.size() > originsKept)
        origins_.erase(origins_.begin());
}

PasteFiles::Offered PasteFiles::offered(const QString& payloadPath, const std::string& payload, const std::string& name)
{
    {
        // The lock covers only the lookup; the copying below runs without it.
        std::lock_guard lock(mutex_);
        const auto known = std::find_if(origins_.begin(), origins_.end(),
                                        [&payload](const auto& origin) { return origin.first == payload; });
        if (known != origins_.end() && QFileInfo(known->second.path).fileName().toStdString() == name
            && known->second.unchanged())
            return {known->second.path, known->second};
    }
    if (root_.isEmpty())
        return {payloadPath, std::nullopt};
    const QString folder =
        root_ + QLatin1Char('/') + QLatin1String(folderPrefix) + QString::fromStdString(Uuid::random().toString());
    if (!QDir().mkpath(folder))
        return {payloadPath, std::nullopt};
    // Only the owner may enter the folder, and this is set before the copy is put in it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString copy = PayloadFiles::path(folder, name);
    std::error_code error;
    if (copy.isEmpty() || !PayloadFiles::copy(fsPath(payloadPath), fsPath(copy), error) || !QFileInfo::exists(copy)) {
        // The half-made folder goes at once, since held_ does not know it yet.
        PayloadFiles::remove(fsPath(folder));
        return {payloadPath, std::nullopt};
    }
    // The earlier folder is removed only now that the new copy exists, so a failed attempt leaves
    // the earlier copy in place.
    std::lock_guard lock(mutex_);
    if (!held_.isEmpty())
        PayloadFiles::remove(fsPath(held_));
    held_ = folder;
    return {copy, std::nullopt};
}

QString PasteFiles::held()
{
    std::lock_guard lock(mutex_);
    return held_;
}

void PasteFiles::release()
{
    std::lock_guard lock(mutex_);
    if (!held_.isEmpty())
        PayloadFiles::remove(fsPath(held_));
    held_.clear();
}

// Also finds folders held_ does not know, such as those left by a run that ended abruptly, by
// their name's beginning. Links with such a name are passed over.
void PasteFiles::removeAll()
{
    release();
    if (root_.isEmpty())
        return;
    const auto folders = QDir(root_).entryInfoList({QLatin1String(folderPrefix) + QLatin1Char('*')},
                                                   QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const auto& folder : folders)
        if (!folder.isSymLink())
            PayloadFiles::remove(fsPath(folder.absoluteFilePath()));
}

}
