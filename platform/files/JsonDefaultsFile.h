#pragma once
#include "platform/files/DefaultsFile.h"

#include <QString>

namespace morvel {

// defaults.json on disk (its text a DefaultsDocument): folder 0700, file 0600, written atomically.
// Only a regular file of at most `maxBytes` is read, without waiting on anyone. Anything else (a
// file that does not read as a document, a named pipe, a device, a folder, a file too large) is
// moved aside ("<name>.unreadable-<UTC time>") rather than overwritten later.
class JsonDefaultsFile final : public DefaultsFile {
public:
    // Tuning: far above what the settings need (kilobytes), far below what would strain memory.
    static constexpr qint64 maxBytes = 16 * 1024 * 1024;

    explicit JsonDefaultsFile(QString path);
    // $XDG_CONFIG_HOME/Morvel/defaults.json, else ~/.config/Morvel/defaults.json.
    static QString standardPath();

    nlohmann::json load() override;
    std::optional<std::string> unreadableKeptAt() const override { return unreadableKeptAt_; }
    bool save(const nlohmann::json& object) override;
    const QString& path() const { return path_; }

private:
    QString path_;
    std::optional<std::string> unreadableKeptAt_;
};

}
