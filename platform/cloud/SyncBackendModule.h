#pragma once
#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/PostgresSettings.h"
#include "platform/cloud/SecretStore.h"

#include <functional>
#include <optional>

// The entry points of the sync module (libpq and libsecret). The objects they return belong to the
// caller; both sides are built by the same compiler from this tree.
extern "C" {
using MorvelSyncPostgres = morvel::CloudDatabase* (*)(std::function<std::optional<morvel::PostgresSettings>()> source);
using MorvelSyncSecretStore = morvel::SecretStore* (*)();
}

namespace morvel {
inline constexpr const char* syncPostgresSymbol = "morvel_sync_postgres";
inline constexpr const char* syncSecretStoreSymbol = "morvel_sync_secret_store";
}
