/*
 * Reads, writes and deletes named secrets through libsecret's blocking calls, so each method holds
 * its thread until the service answers. The schema and the name attribute together find an item;
 * the label is not part of the search. Errors become Unavailable values, and a missing item is not
 * an error.
 */
#include "platform/sync/LibsecretSecretStore.h"

#include <libsecret/secret.h>

namespace morvel {

namespace {

const SecretSchema* schema()
{
    // Static, because the function hands out its address.
    static const SecretSchema schema = {
        "org.morvel.Secret",
        SECRET_SCHEMA_NONE,
        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SecretSchemaAttributeType(0)}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

// Takes over the error: the message is copied into the result before the error is freed. Null is
// allowed and gives the general text.
SecretStore::Unavailable unavailable(GError* error)
{
    SecretStore::Unavailable result{error && error->message ? error->message : "the Secret Service did not answer"};
    g_clear_error(&error);
    return result;
}

}

SecretStore::Result<std::optional<std::string>> LibsecretSecretStore::read(const std::string& name)
{
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error)
        return unavailable(error);
    // No secret and no error means there is no such item.
    if (!secret)
        return std::optional<std::string>();
    std::string value(secret);
    // The buffer belongs to libsecret and goes back through its own function, after the copy is
    // made.
    secret_password_free(secret);
    return std::optional<std::string>(std::move(value));
}

SecretStore::Result<std::monostate> LibsecretSecretStore::write(const std::string& name, const std::string& label,
                                                                const std::string& secret)
{
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       secret.c_str(), nullptr, &error, "name", name.c_str(), nullptr);
    // Storing can fail without an error object, so the return value is checked too.
    if (error || !stored)
        return unavailable(error);
    return std::monostate{};
}

SecretStore::Result<std::monostate> LibsecretSecretStore::remove(const std::string& name)
{
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "name", name.c_str(), nullptr);
    // The call returns false when nothing matched; only an error counts as failure, so removing an
    // absent name succeeds.
    if (error)
        return unavailable(error);
    return std::monostate{};
}

}
