/*
 * Turns local paths into encoded file URIs and hands them to the file manager in one D-Bus call.
 */
#include "platform/windows/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUrl>

namespace morvel {

bool FileManager::showItems(const QStringList& paths)
{
    QStringList uris;
    for (const QString& path : paths)
        uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    // Blocks the caller for up to 3 seconds; an error or a time-out comes back as another message
    // type, hence false.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}
