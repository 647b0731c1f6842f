#include "platform/files/JsonDefaultsFile.h"
#include "core/base/DefaultsDocument.h"
#include "platform/files/SystemLog.h"
#include "platform/files/UnreadableFile.h"
#include "platform/files/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <sys/stat.h>

namespace morvel {

JsonDefaultsFile::JsonDefaultsFile(QString path) : path_(std::move(path)) {}

QString JsonDefaultsFile::standardPath() { return XdgPaths::configHome() + QStringLiteral("/Morvel/defaults.json"); }

nlohmann::json JsonDefaultsFile::load()
{
    unreadableKeptAt_.reset();
    QFile file(path_);
    if (!file.exists())
        return nlohmann::json::object();
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        file.close();
        if (auto object = DefaultsDocument::read(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
            return std::move(*object);
    }
    const QString aside = UnreadableFile::asidePath(path_);
    if (QFile::rename(path_, aside)) {
        unreadableKeptAt_ = aside.toStdString();
        SystemLog::write("Morvel: defaults file unreadable, moved to " + aside.toStdString());
    } else {
        unreadableKeptAt_ = path_.toStdString();
        SystemLog::write("Morvel: defaults file unreadable: " + path_.toStdString());
    }
    return nlohmann::json::object();
}

bool JsonDefaultsFile::save(const nlohmann::json& object)
{
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const std::string text = DefaultsDocument::write(object);
    file.write(text.data(), static_cast<qint64>(text.size()));
    return file.commit();
}

}
