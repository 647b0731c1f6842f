/*
 * Exports two C-named functions that create the PostgreSQL sync database and the libsecret store
 * with new and hand the raw pointers to the caller.
 */
#include "platform/cloud/SyncBackendModule.h"
#include "platform/sync/LibsecretSecretStore.h"
#include "platform/sync/PostgresCloudDatabase.h"

extern "C" {

__attribute__((visibility("default"))) morvel::CloudDatabase*
morvel_sync_postgres(std::function<std::optional<morvel::PostgresSettings>()> source)
{
    return new morvel::PostgresCloudDatabase(std::move(source));
}

__attribute__((visibility("default"))) morvel::SecretStore* morvel_sync_secret_store()
{
    return new morvel::LibsecretSecretStore();
}
}
