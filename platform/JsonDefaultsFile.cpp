#include "platform/JsonDefaultsFile.h"
#include "platform/SystemLog.h"
#include "platform/XdgPaths.h"

#include <QDateTime>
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
    QFile file(path_);
    if (!file.exists())
        return nlohmann::json::object();
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        file.close();
        auto parsed = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (parsed.is_object())
            return parsed;
    }
    const QString aside = path_ + QStringLiteral(".unreadable-")
                          + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    if (QFile::rename(path_, aside))
        SystemLog::write("Morvel: defaults file unreadable, moved to " + aside.toStdString());
    else
        SystemLog::write("Morvel: defaults file unreadable: " + path_.toStdString());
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
    const std::string text = object.dump(1, '\t');
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.write("\n");
    return file.commit();
}

}
