#include "app/sync/SyncFiles.h"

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
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return file.commit();
}

std::optional<std::string> SyncFiles::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return bytes.toStdString();
}

void SyncFiles::makePrivateFolder(const QString& path)
{
    if (QDir().mkpath(path))
        ::chmod(QFile::encodeName(path).constData(), 0700);
}

}
