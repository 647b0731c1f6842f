/*
 * Loads and saves the settings as one document, so that a broken file never stops the program:
 * load() then gives an empty object and moves the file aside, out of the way of the next save().
 * unreadableKeptAt_ tells about the latest load() only.
 */
#include "platform/files/JsonDefaultsFile.h"
#include "platform/files/RegularFile.h"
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
    if (!QFileInfo::exists(path_))
        return nlohmann::json::object();
    // Only a regular file, opened without waiting (a named pipe would wait for a writer) and read
    // up to the limit (a link to /dev/zero never ends).
    QFile file;
    // Moves on with each step passed, so that the log names the step that failed.
    const char* why = "not a regular file";
    if (RegularFile::open(file, path_)) {
        // One byte beyond the limit is asked for, so a file that grows after the size check is
        // still noticed: 16777217 bytes read means too large.
        const QByteArray bytes = file.size() <= maxBytes ? file.read(maxBytes + 1) : QByteArray();
        why = "too large";
        if (file.size() <= maxBytes && bytes.size() <= maxBytes) {
            why = "not a settings document";
            if (auto object = DefaultsDocument::read(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
                return std::move(*object);
        }
    }
    const QString aside = UnreadableFile::asidePath(path_);
    if (QFile::rename(path_, aside)) {
        unreadableKeptAt_ = aside.toStdString();
        SystemLog::write(std::string("Morvel: defaults file unreadable (") + why + "), moved to "
                         + aside.toStdString());
    } else {
        // The file could not be moved, so it is reported at its old place.
        unreadableKeptAt_ = path_.toStdString();
        SystemLog::write(std::string("Morvel: defaults file unreadable (") + why + "): " + path_.toStdString());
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
    // The old file stays until this rename, so a failed save leaves the previous settings whole.
    return file.commit();
}

}
