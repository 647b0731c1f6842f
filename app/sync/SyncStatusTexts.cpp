#include "app/sync/SyncStatusTexts.h"

#include "app/shell/PlatformWords.h"

namespace morvel {

QString SyncStatusTexts::signedIn() { return PlatformWords::adapted(QStringLiteral("Signed in to iCloud")); }
QString SyncStatusTexts::signedOut()
{
    return PlatformWords::adapted(QStringLiteral("Paused: not signed in to iCloud"));
}
QString SyncStatusTexts::switchedAccount()
{
    return PlatformWords::adapted(QStringLiteral("Paused: a different iCloud account is signed in"));
}
QString SyncStatusTexts::storageFull()
{
    return PlatformWords::adapted(QStringLiteral("Paused: iCloud storage is full"));
}
QString SyncStatusTexts::schemaNotReady()
{
    return PlatformWords::adapted(QStringLiteral("Waiting: iCloud isn't set up for Morvel yet"));
}
QString SyncStatusTexts::zoneDeleted()
{
    return PlatformWords::adapted(QStringLiteral("Morvel's iCloud data was deleted"));
}
QString SyncStatusTexts::upToDate() { return QStringLiteral("Up to date"); }

QString SyncStatusTexts::noSecretService(const QString& reason)
{
    return QStringLiteral("Paused: sync keeps its password and key in the desktop's Secret Service, and none "
                          "answers (%1)")
        .arg(reason);
}
QString SyncStatusTexts::noSyncKey()
{
    return QStringLiteral("Paused: this computer has no sync key yet. Enter the recovery code from your other "
                          "computer");
}
QString SyncStatusTexts::wrongSyncKey()
{
    return QStringLiteral("Paused: the recovery code entered here doesn't open the data on the sync server. "
                          "Enter the code shown on the computer that first turned sync on");
}

}
