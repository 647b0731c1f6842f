#pragma once
#include <string>

namespace morvel {

// What the transport last said about the sync server: a sentence for the user and the kind of news
// it is. The pane shows the sentence itself only for the kinds that hold sync up or need the user.
struct SyncCloudStatus {
    enum class Kind {
        progress,     // connected, up to date: the pane shows the pending count instead
        paused,       // nothing goes until something changes (the login, the key, the storage)
        waiting,      // the server is not ready for Morvel yet
        zoneDeleted,  // Morvel's data on the server was deleted
        unreadable,   // records on the server did not open or are missing
    };
    Kind kind = Kind::progress;
    std::string text;

    bool isShown() const { return kind != Kind::progress; }
    bool operator==(const SyncCloudStatus&) const = default;
};

}
