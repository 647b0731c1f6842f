/*
 * Joins plain connection fields from the defaults with two secrets from the secret store.
 * database() gives the backend a callback to settings(), which reads server() and then adds the
 * password. The sync key takes its own path: storeSyncKey() writes it as Base64 text, and
 * syncKey() decodes and checks it.
 */
#include "app/sync/SyncAccount.h"

#include "app/defaults/AppDefaults.h"
#include "platform/cloud/SyncBackend.h"

#include <QByteArray>

namespace morvel {

SyncAccount::SyncAccount(AppDefaults& defaults, std::shared_ptr<SecretStore> secrets)
    : defaults_(defaults)
    , secrets_(std::move(secrets))
{
}

SyncAccount::Server SyncAccount::server() const
{
    const auto read = [this](const char* key) { return QString::fromStdString(defaults_.string(key).value_or("")); };
    return Server{read(hostKey), read(portKey), read(databaseKey), read(userKey)};
}

void SyncAccount::setServer(const Server& server)
{
    defaults_.set(hostKey, server.host.trimmed().toStdString());
    defaults_.set(portKey, server.port.trimmed().toStdString());
    defaults_.set(databaseKey, server.database.trimmed().toStdString());
    defaults_.set(userKey, server.user.trimmed().toStdString());
}

std::optional<PostgresSettings> SyncAccount::settings() const
{
    const Server saved = server();
    // Only the database and the user decide this; an empty host or port is passed on as an empty
    // string.
    if (!saved.isSet())
        return std::nullopt;
    PostgresSettings settings{
        saved.host.toStdString(), saved.port.toStdString(), saved.database.toStdString(), saved.user.toStdString(), {}};
    const auto password = secrets_->read(passwordName);
    if (const auto* stored = std::get_if<std::optional<std::string>>(&password); stored && *stored)
        settings.password = **stored;
    return settings;
}

SecretStore::Result<std::optional<SyncBytes>> SyncAccount::syncKey() const
{
    auto stored = secrets_->read(keyName);
    if (auto* unavailable = std::get_if<SecretStore::Unavailable>(&stored))
        return *unavailable;
    const auto& text = std::get<std::optional<std::string>>(stored);
    if (!text)
        return std::optional<SyncBytes>();
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(*text), QByteArray::AbortOnBase64DecodingErrors);
    // Text that is not strict Base64, or that decodes to other than 32 bytes, counts as no key,
    // just like a missing entry.
    if (!decoded || decoded.decoded.size() != 32)
        return std::optional<SyncBytes>();
    return std::optional<SyncBytes>(SyncBytes(decoded.decoded.begin(), decoded.decoded.end()));
}

SecretStore::Result<std::monostate> SyncAccount::storeSyncKey(const SyncBytes& key) const
{
    // The key must be 32 bytes long, or syncKey() will read it back as none.
    const QByteArray bytes(reinterpret_cast<const char*>(key.data()), static_cast<qsizetype>(key.size()));
    return secrets_->write(keyName, "Morvel sync key", bytes.toBase64().toStdString());
}

SecretStore::Result<std::monostate> SyncAccount::storePassword(const QString& password) const
{
    // An empty password deletes the entry instead of storing an empty string.
    if (password.isEmpty())
        return secrets_->remove(passwordName);
    return secrets_->write(passwordName, "Morvel sync server password", password.toStdString());
}

std::shared_ptr<CloudDatabase> SyncAccount::database() const
{
    // The callback keeps a bare this, so the account must outlive the client.
    return SyncBackend::postgres([this] { return settings(); });
}

}
