#pragma once
#include <QString>
#include <stdexcept>

namespace morvel {

// The clip store's file could not be opened or read (damaged, not a database, written by a newer
// version, no access, a full disk). The file is left as it was.
class StoreOpenError : public std::runtime_error {
public:
    StoreOpenError(QString path, QString reason)
        : std::runtime_error(reason.toStdString())
        , path_(std::move(path))
        , reason_(std::move(reason))
    {
    }

    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }

private:
    QString path_;
    QString reason_;
};

}
