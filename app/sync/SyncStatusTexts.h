#pragma once
#include <QString>

namespace morvel {

// The status sentences sync reports, with this platform's words. The settings pane looks for their
// leading "Paused"/"Waiting" and for "deleted", so every adaptation keeps those words.
struct SyncStatusTexts {
    static QString signedIn();
    static QString signedOut();
    static QString switchedAccount();
    static QString storageFull();
    static QString schemaNotReady();
    static QString zoneDeleted();
    static QString upToDate();
    // Linux only: the sync key cannot be kept (no Secret Service), is missing, or does not match.
    static QString noSecretService(const QString& reason);
    static QString noSyncKey();
    static QString wrongSyncKey();
};

}
