#pragma once
#include "core/sync/SyncCloudStatus.h"

#include <QString>

namespace morvel {

// The statuses sync reports, each a sentence in this platform's words with its kind; the settings
// pane goes by the kind.
struct SyncStatusTexts {
    static SyncCloudStatus signedIn();
    static SyncCloudStatus signedOut();
    static SyncCloudStatus switchedAccount();
    static SyncCloudStatus storageFull();
    // With the server's reason, when it gave one.
    static SyncCloudStatus schemaNotReady(const QString& reason = {});
    static SyncCloudStatus zoneDeleted();
    static SyncCloudStatus upToDate();
    // Linux only: the sync key cannot be kept (no Secret Service), is missing, or does not match.
    static SyncCloudStatus noSecretService(const QString& reason);
    static SyncCloudStatus noSyncKey();
    static SyncCloudStatus wrongSyncKey();
    // The server refused the login (a wrong password, a certificate, an unknown user), as it said.
    static SyncCloudStatus loginRefused(const QString& reason);
    // The record that checks the sync key did not open: nothing is sent or taken until it does.
    static SyncCloudStatus keyCheckDamaged();
    // Records on the server that did not open, and records missing from it, so far.
    static SyncCloudStatus unreadable(int damaged, int missing);
};

}
