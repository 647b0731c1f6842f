#include "app/sync/SyncSettingsModel.h"

#include "app/shell/PlatformWords.h"
#include "app/shell/SettingsStore.h"
#include "app/sync/SyncCoordinator.h"
#include "core/sync/SyncStatusLine.h"
#include "core/sync/sealing/SyncCrypto.h"
#include "core/sync/sealing/SyncRecoveryCode.h"

#include <QStringList>

namespace morvel {

namespace {

QString words(const char* text) { return PlatformWords::adapted(QString::fromUtf8(text)); }

QString noSecretService(const SecretStore::Unavailable& unavailable)
{
    return QStringLiteral("Sync keeps its password and key in the desktop's Secret Service, and none answers (%1).")
        .arg(QString::fromStdString(unavailable.reason));
}

}

SyncSettingsModel::SyncSettingsModel(SettingsStore& settings, SyncCoordinator& sync, SyncAccount& account,
                                     QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , sync_(sync)
    , account_(account)
    , server_(account.server())
{
    const auto refresh = [this](const auto&) { emit changed(); };
    SubscribeOptions later;
    later.dropFirst = true;
    settings_.syncEnabled().subscribe(this, refresh, later);
    settings_.syncScope().subscribe(this, refresh, later);
    settings_.syncSensitive().subscribe(this, refresh, later);
    sync_.pendingCount().subscribe(this, refresh, later);
    sync_.cloudStatus().subscribe(this, refresh, later);
    readKey();
}

void SyncSettingsModel::readKey()
{
    const auto key = account_.syncKey();
    if (const auto* unavailable = std::get_if<SecretStore::Unavailable>(&key)) {
        hasKey_ = false;
        message_ = noSecretService(*unavailable);
        return;
    }
    hasKey_ = std::get<std::optional<SyncBytes>>(key).has_value();
}

void SyncSettingsModel::setMessage(const QString& text)
{
    message_ = text;
    emit changed();
}

bool SyncSettingsModel::syncEnabled() const { return settings_.syncEnabled().get(); }

void SyncSettingsModel::setSyncEnabled(bool on)
{
    if (on && !hasKey_) {
        // The first computer: a new key, kept in the Secret Service and shown once.
        const SyncBytes key = SyncCrypto::newKey();
        const auto stored = account_.storeSyncKey(key);
        if (const auto* unavailable = std::get_if<SecretStore::Unavailable>(&stored)) {
            setMessage(noSecretService(*unavailable));
            return;  // sync stays off
        }
        hasKey_ = true;
        recoveryCode_ = QString::fromStdString(SyncRecoveryCode::format(key));
        message_.clear();
        sync_.accountChanged();
    }
    settings_.setSyncEnabled(on);
    emit changed();
}

bool SyncSettingsModel::everything() const { return settings_.syncScope().get() == SyncScope::everything; }

void SyncSettingsModel::setEverything(bool everything)
{
    settings_.setSyncScope(everything ? SyncScope::everything : SyncScope::pinboardsOnly);
    emit changed();
}

bool SyncSettingsModel::syncSensitive() const { return settings_.syncSensitive().get(); }

void SyncSettingsModel::setSyncSensitive(bool on)
{
    settings_.setSyncSensitive(on);
    emit changed();
}

QString SyncSettingsModel::status() const
{
    const auto cloud = sync_.cloudStatus().get();
    const std::string line =
        SyncStatusLine::text(syncEnabled(), sync_.pendingCount().get(), sync_.canReachCloud(),
                             cloud ? std::optional<std::string>(cloud->toStdString()) : std::nullopt);
    return PlatformWords::adapted(QString::fromStdString(line));
}

QString SyncSettingsModel::scopeText() const
{
    return everything() ? words("Your whole history, pinboards and notes. Deleting a clip deletes it on every Mac.")
                        : words("Clips on a pinboard, with their notes. Recent history stays on each Mac.");
}

QStringList SyncSettingsModel::texts() const
{
    return {
        words("iCloud sync (beta)"),
        words("Sync with iCloud"),
        words("Use Morvel on more than one Mac. Your clips go to your own iCloud, end-to-end encrypted, and "
              "nowhere else."),
        words("What to sync"),
        words("Pinboards only"),
        words("Everything"),
        words("Sync sensitive clips"),
        words("Passwords, keys and card numbers Morvel spots. Off keeps them on the Mac they were copied on."),
        words("Status"),
        words("iCloud"),
    };
}

void SyncSettingsModel::saveServer(const QString& host, const QString& port, const QString& database,
                                   const QString& user, const QString& password)
{
    const SyncAccount::Server server{host.trimmed(), port.trimmed(), database.trimmed(), user.trimmed()};
    account_.setServer(server);
    server_ = account_.server();
    if (!password.isEmpty()) {
        const auto stored = account_.storePassword(password);
        if (const auto* unavailable = std::get_if<SecretStore::Unavailable>(&stored)) {
            setMessage(noSecretService(*unavailable));
            return;
        }
    }
    message_.clear();
    sync_.accountChanged();
    emit changed();
}

bool SyncSettingsModel::join(const QString& code)
{
    const auto key = SyncRecoveryCode::parse(code.toStdString());
    if (!key) {
        setMessage(QStringLiteral("That recovery code isn't complete or has a typo. Check it and try again."));
        return false;
    }
    const auto stored = account_.storeSyncKey(*key);
    if (const auto* unavailable = std::get_if<SecretStore::Unavailable>(&stored)) {
        setMessage(noSecretService(*unavailable));
        return false;
    }
    hasKey_ = true;
    recoveryCode_.clear();
    message_.clear();
    sync_.accountChanged();
    emit changed();
    return true;
}

void SyncSettingsModel::dismissRecoveryCode()
{
    recoveryCode_.clear();
    emit changed();
}

}
