#include "platform/files/FileWriting.h"

#include <QFileDevice>

namespace morvel {

std::optional<std::string> FileWriting::writeAll(QFileDevice& file, QByteArrayView bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const qint64 written = file.write(bytes.data() + at, bytes.size() - at);
        if (written <= 0)
            return reason(file);
        at += static_cast<qsizetype>(written);
    }
    if (!file.flush())
        return reason(file);
    return std::nullopt;
}

std::string FileWriting::reason(const QFileDevice& file)
{
    // Qt files a write that found no space as a resource error; a quota or a size limit keep
    // the system's words.
    if (file.error() == QFileDevice::ResourceError)
        return "the disk is full";
    return file.errorString().toStdString();
}

}
