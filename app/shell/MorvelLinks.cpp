/*
 * Supplies the fixed web addresses and hands checked ones to the desktop.
 */
#include "app/shell/MorvelLinks.h"

#include <QDesktopServices>

namespace morvel {

QUrl MorvelLinks::help() { return QUrl(QStringLiteral("https://velquor.com/morvel/help")); }

QUrl MorvelLinks::roadmap() { return QUrl(QStringLiteral("https://velquor.com/morvel/roadmap")); }

QUrl MorvelLinks::releases() { return QUrl(QStringLiteral("https://velquor.com/morvel/releases")); }

bool MorvelLinks::open(const QUrl& url)
{
    // The scheme is checked before anything is launched. After that, false can also mean that the
    // desktop could not open the address.
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        return false;
    return QDesktopServices::openUrl(url);
}

}
