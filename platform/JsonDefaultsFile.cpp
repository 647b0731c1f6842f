/*
 * Keeps the defaults as one JSON object on disk. Loading always yields an object: a file that
 * can't be read as one is moved aside under a UTC-stamped name, and unreadableKeptAt_ records
 * where its bytes remain. Saving writes the whole object to a temporary file that replaces the old
 * one on commit.
 */
#include "platform/JsonDefaultsFile.h"
#include "core/base/Json.h"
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
    // Cleared first, so that the path tells only about the latest load; a missing file is a normal
    // first start and leaves it unset.
    unreadableKeptAt_.reset();
    QFile file(path_);
    if (!file.exists())
        return nlohmann::json::object();
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        file.close();
        const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // Depth is measured on the raw text before parsing, so a too deeply nested file never
        // reaches the parser.
        if (Json::nestingDepth(text) <= maxDepth) {
            // With exceptions off, bad JSON gives a discarded value, which fails is_object() just
            // as a valid array or number does.
            auto parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
            if (parsed.is_object())
                return parsed;
        }
    }
    const QString aside = path_ + QStringLiteral(".unreadable-")
                          + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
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
    // Set while the file is still empty, so the values are never on disk with wider permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // One key to a line, each value compact: indentation that grows with the depth would make a
    // deep value quadratic in size.
    std::string text = "{";
    // For {"a":1,"b":[2]} this gives a tab-indented line "a": 1, then a comma and a line "b": [2];
    // an empty object becomes {} on one line.
    for (auto it = object.begin(); it != object.end(); ++it)
        text += (it == object.begin() ? "\n\t" : ",\n\t") + nlohmann::json(it.key()).dump() + ": " + it->dump();
    text += object.empty() ? "}\n" : "\n}\n";
    file.write(text.data(), static_cast<qint64>(text.size()));
    // An earlier failed write makes commit fail as well, and the previous file then stays as it
    // was.
    return file.commit();
}

}
