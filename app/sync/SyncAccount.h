#pragma once
#include "core/sync/records/SyncValue.h"
#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/PostgresSettings.h"
#include "platform/cloud/SecretStore.h"

#include <QString>
#include <memory>
#include <optional>

namespace morvel {

class AppDefaults;

// Where the user's sync server is, and the two secrets of sync: the server password and the sync key.
// The server's address lives in the defaults; the secrets only in the Secret Service. The readers may
// be called from any thread; they block on D-Bus, so not from the main thread.
class SyncAccount {
public:
    static constexpr const char* hostKey = "morvel.sync.host";
    static constexpr const char* portKey = "morvel.sync.port";
    static constexpr const char* databaseKey = "morvel.sync.database";
    static constexpr const char* userKey = "morvel.sync.user";
    static constexpr const char* passwordName = "sync password";
    static constexpr const char* keyName = "sync key";

    struct Server {
        QString host, port, database, user;
        bool isSet() const { return !database.isEmpty() && !user.isEmpty(); }
        bool operator==(const Server&) const = default;
    };

    SyncAccount(AppDefaults& defaults, std::shared_ptr<SecretStore> secrets);

    Server server() const;
    void setServer(const Server& server);  // main thread

    // Nothing while no server is set up. Without a Secret Service the password is left out.
    std::optional<PostgresSettings> settings() const;
    SecretStore::Result<std::optional<SyncBytes>> syncKey() const;
    SecretStore::Result<std::monostate> storeSyncKey(const SyncBytes& key) const;
    SecretStore::Result<std::monostate> storePassword(const QString& password) const;
    // A new client of the server, reading the settings at each connection.
    std::shared_ptr<CloudDatabase> database() const;

private:
    AppDefaults& defaults_;
    std::shared_ptr<SecretStore> secrets_;
};

}
