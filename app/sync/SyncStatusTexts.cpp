/*
 * Builds each sync status as a kind paired with an English sentence, keeping no state between
 * calls. The kind is what code should branch on; the sentence is for display and can be reworded
 * freely. Several causes share the paused kind and differ only in their text.
 */
#include "app/sync/SyncStatusTexts.h"

#include <QStringList>

namespace morvel {

namespace {

using Kind = SyncCloudStatus::Kind;

SyncCloudStatus make(Kind kind, const QString& text) { return {kind, text.toStdString()}; }

// Gives "1 record", but "0 records" and "3 records".
QString records(int count) { return count == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(count); }

}

SyncCloudStatus SyncStatusTexts::signedIn()
{
    return make(Kind::progress, QStringLiteral("Connected to the sync server"));
}
SyncCloudStatus SyncStatusTexts::signedOut()
{
    return make(Kind::paused, QStringLiteral("Paused: no sync server is set up"));
}
SyncCloudStatus SyncStatusTexts::switchedAccount()
{
    return make(Kind::paused, QStringLiteral("Paused: a different server or user is set up"));
}
SyncCloudStatus SyncStatusTexts::storageFull()
{
    return make(Kind::paused, QStringLiteral("Paused: the sync server's storage is full"));
}
// A reason is added in parentheses; without one they are left out, so the sentence never ends in
// "()".
SyncCloudStatus SyncStatusTexts::schemaNotReady(const QString& reason)
{
    const QString text = QStringLiteral("Waiting: the sync server isn't set up for Morvel yet");
    return make(Kind::waiting, reason.isEmpty() ? text : text + QStringLiteral(" (%1)").arg(reason));
}
// Has a kind of its own, so the pane can tell deleted data from an ordinary pause.
SyncCloudStatus SyncStatusTexts::zoneDeleted()
{
    return make(Kind::zoneDeleted, QStringLiteral("Morvel's data on the sync server was deleted"));
}
// Shares its kind with signedIn(): the two can be told apart only by their text.
SyncCloudStatus SyncStatusTexts::upToDate() { return make(Kind::progress, QStringLiteral("Up to date")); }

// The reason always goes between the parentheses, so callers should pass one that isn't empty. The
// same holds for loginRefused.
SyncCloudStatus SyncStatusTexts::noSecretService(const QString& reason)
{
    return make(Kind::paused, QStringLiteral("Paused: sync keeps its password and key in the desktop's Secret "
                                             "Service, and none answers (%1)")
                                  .arg(reason));
}
SyncCloudStatus SyncStatusTexts::noSyncKey()
{
    return make(Kind::paused, QStringLiteral("Paused: this computer has no sync key yet. Enter the recovery code "
                                             "from your other computer"));
}
SyncCloudStatus SyncStatusTexts::wrongSyncKey()
{
    return make(Kind::paused, QStringLiteral("Paused: the recovery code entered here doesn't open the data on the "
                                             "sync server. Enter the code shown on the computer that first turned "
                                             "sync on"));
}
SyncCloudStatus SyncStatusTexts::loginRefused(const QString& reason)
{
    return make(Kind::paused,
                QStringLiteral("Paused: the sync server refused the login (%1). Check the server, user and password")
                    .arg(reason));
}
SyncCloudStatus SyncStatusTexts::keyCheckDamaged()
{
    return make(Kind::paused, QStringLiteral("Paused: the record on the sync server that checks the sync key is "
                                             "damaged, so nothing is sent or taken"));
}
// Each count above zero adds a part, damaged before missing. For 1 and 3 the text is "1 record on
// the sync server didn't open (damaged or altered there); 3 records went missing from the sync
// server". At least one count should be above zero, as two zeros give an empty sentence.
SyncCloudStatus SyncStatusTexts::unreadable(int damaged, int missing)
{
    QStringList parts;
    if (damaged > 0)
        parts << records(damaged) + QStringLiteral(" on the sync server didn't open (damaged or altered there)");
    if (missing > 0)
        parts << records(missing) + QStringLiteral(" went missing from the sync server");
    // The separator appears only between two parts, so a single part stands as it is.
    return make(Kind::unreadable, parts.join(QStringLiteral("; ")));
}

}
