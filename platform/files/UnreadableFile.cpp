/*
 * Only builds the name, from the current time; the caller does the renaming.
 */
#include "platform/files/UnreadableFile.h"

#include <QDateTime>

namespace morvel {

QString UnreadableFile::asidePath(const QString& path)
{
    return path + QStringLiteral(".unreadable-")
           + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

}
