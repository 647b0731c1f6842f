/*
 * Ignores a relative XDG_CONFIG_HOME, which would change meaning with the working directory.
 */
#include "platform/files/XdgPaths.h"

#include <QDir>

namespace morvel {

QString XdgPaths::configHome()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty() || !QDir::isAbsolutePath(configHome))
        return QDir::homePath() + QStringLiteral("/.config");
    return configHome;
}

}
