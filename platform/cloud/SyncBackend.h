#pragma once
#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/PostgresSettings.h"
#include "platform/cloud/SecretStore.h"

#include <functional>
#include <memory>
#include <optional>

namespace morvel {

// The PostgreSQL client and the Secret Service sit in a module that is loaded the first time sync needs
// one of them, so that the program starts without libpq, libsecret and the libraries they bring.
struct SyncBackend {
    using SettingsSource = std::function<std::optional<PostgresSettings>()>;
    // Without the module every call fails, saying so.
    static std::shared_ptr<CloudDatabase> postgres(SettingsSource source);
    // Loads the module on its first call, not here.
    static std::shared_ptr<SecretStore> secretStore();
};

}
