/*
 * Tests a folder from the outside in: the path itself, its name and readability, the two files it
 * must have, and last every entry in it. The first test that fails gives the reason.
 */
#include "app/shell/ReleaseFolder.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace morvel {

namespace {

QString quoted(const QString& name) { return u'\u201C' + name + u'\u201D'; }

bool isArchiveFile(const QString& name)
{
    return std::any_of(ReleaseFolder::files.begin(), ReleaseFolder::files.end(),
                       [&name](const char* file) { return name == QLatin1String(file); });
}

}

std::optional<QString> ReleaseFolder::refusal(const QString& folder)
{
    // Links are tested first because isDir() follows them and would accept a link to a folder.
    const QFileInfo info(folder);
    if (info.isSymLink())
        return QStringLiteral("it is a link");
    if (!info.isDir())
        return QStringLiteral("it is not a folder");
    if (info.fileName() != QLatin1String(name))
        return QStringLiteral("it is not named %1").arg(quoted(QLatin1String(name)));
    const QDir dir(folder);
    if (!dir.isReadable())
        return QStringLiteral("it cannot be read");
    for (const char* needed : {markerName, "morvel"}) {
        const QFileInfo file(dir.filePath(QLatin1String(needed)));
        if (file.isSymLink() || !file.isFile())
            return QStringLiteral("it has no %1").arg(quoted(QLatin1String(needed)));
    }
    // Hidden and System bring in dot files and broken links, which would otherwise go unseen; the
    // name order keeps the reported entry the same from run to run.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!isArchiveFile(entry.fileName()) || entry.isSymLink() || !entry.isFile())
            return QStringLiteral("it holds %1, which is not Morvel's").arg(quoted(entry.fileName()));
    }
    return std::nullopt;
}

}
