/*
 * Holds the state behind the sync pane and carries out its actions. Plain settings go straight to
 * SettingsStore, while calls that read or store a secret pass through inBackground, which runs
 * them on a worker and brings the result back to the main thread. Members such as hasKey_,
 * message_ and recoveryCode_ change only on the main thread, so they need no lock. The coordinator
 * hears accountChanged() only after what it concerns has been stored. One signal, changed(), makes
 * the view read its properties again.
 */
#include "app/sync/SyncSettingsModel.h"

#include "app/shell/SettingsStore.h"
#include "app/sync/SyncCoordinator.h"
#include "core/sync/SyncStatusLine.h"
#include "core/sync/sealing/SyncCrypto.h"
#include "core/sync/sealing/SyncRecoveryCode.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>

namespace morvel {

namespace {

QString noSecretService(const SecretStore::Unavailable& unavailable)
{
    return QStringLiteral("Sync keeps its password and key in the desktop's Secret Service, and none answers (%1).")
        .arg(QString::fromStdString(unavailable.reason));
}

}

// `call` runs on the worker and must not touch the model's members; `done` runs on the main thread
// and may. Both are copied into the task, so they must own or safely outlive what they capture.
template <class Call, class Done>
void SyncSettingsModel::inBackground(Call call, Done done)
{
    // A count rather than a flag, because calls can queue: two in a row take it to 2, then 1, then
    // 0, and busy() holds until the last result is handled.
    ++calls_;
    emit changed();
    QPointer<SyncSettingsModel> self(this);
    secrets_.start([self, call, done] {
        auto result = call();
        // Posted to qApp rather than to the model, since the model may be gone by the time the
        // result is delivered.
        QMetaObject::invokeMethod(
            qApp,
            [self, result, done] {
                // Checked on the main thread, where the model is also destroyed, so it can't
                // vanish between this test and the lines below.
                if (!self)
                    return;
                --self->calls_;
                done(result);
                // Covers the count and whatever `done` set, so the callbacks don't emit changed()
                // themselves.
                emit self->changed();
            },
            Qt::QueuedConnection);
    });
}

SyncSettingsModel::SyncSettingsModel(SettingsStore& settings, SyncCoordinator& sync, SyncAccount& account,
                                     QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , sync_(sync)
    , account_(account)
    , server_(account.server())
{
    // A single thread keeps the calls in the order they were queued: the key lookup below runs
    // before any key the user makes or enters is stored.
    secrets_.setMaxThreadCount(1);
    const auto refresh = [this](const auto&) { emit changed(); };
    SubscribeOptions later;
    later.dropFirst = true;
    settings_.syncEnabled().subscribe(this, refresh, later);
    settings_.syncScope().subscribe(this, refresh, later);
    settings_.syncSensitive().subscribe(this, refresh, later);
    sync_.pendingCount().subscribe(this, refresh, later);
    sync_.cloudStatus().subscribe(this, refresh, later);
    // Until this answers, hasKey_ is false even if a key is stored; setSyncEnabled therefore looks
    // again for itself.
    inBackground([&account = account_] { return account.syncKey(); },
                 [this](const SecretStore::Result<std::optional<SyncBytes>>& key) {
                     if (const auto* unavailable = std::get_if<SecretStore::Unavailable>(&key)) {
                         message_ = noSecretService(*unavailable);
                         return;
                     }
                     // A lookup that finds nothing doesn't take back a key already known.
                     hasKey_ = hasKey_ || std::get<std::optional<SyncBytes>>(key).has_value();
                 });
}

// Queued calls hold a reference to the account, so they must end first. Results they have posted
// then find the QPointer null and are dropped.
SyncSettingsModel::~SyncSettingsModel() { secrets_.waitForDone(); }

void SyncSettingsModel::setMessage(const QString& text)
{
    message_ = text;
    emit changed();
}

bool SyncSettingsModel::syncEnabled() const { return settings_.syncEnabled().get(); }

// Turning sync off takes effect at once, key or no key. Turning it on without a known key leaves
// the setting off until the worker has found or stored one.
void SyncSettingsModel::setSyncEnabled(bool on)
{
    if (!on || hasKey_) {
        settings_.setSyncEnabled(on);
        emit changed();
        return;
    }
    // The first computer makes the key, keeps it in the Secret Service and shows it once; a key
    // already there is kept. Sync goes on only once the key is.
    struct Kept {
        SecretStore::Result<std::monostate> stored;
        // Set only when a new key was generated, even if storing it then failed; `stored` has to
        // be checked first.
        std::optional<SyncBytes> made;
    };
    inBackground(
        [&account = account_]() -> Kept {
            // Asks the store rather than trusting hasKey_, so an existing key isn't replaced. With
            // two quick clicks, the first call makes and stores a key; the second finds it and
            // returns no `made`, so the recovery code of the first stays on show.
            const auto existing = account.syncKey();
            if (const auto* unavailable = std::get_if<SecretStore::Unavailable>(&existing))
                return {*unavailable, std::nullopt};
            if (std::get<std::optional<SyncBytes>>(existing))
                return {std::monostate{}, std::nullopt};
            const SyncBytes key = SyncCrypto::newKey();
            return {account.storeSyncKey(key), key};
        },
        [this](const Kept& kept) {
            if (const auto* unavailable = std::get_if<SecretStore::Unavailable>(&kept.stored)) {
                message_ = noSecretService(*unavailable);
                return;  // sync stays off
            }
            hasKey_ = true;
            message_.clear();
            // A key that was already there is not shown as a code again.
            if (kept.made) {
                recoveryCode_ = QString::fromStdString(SyncRecoveryCode::format(*kept.made));
                sync_.accountChanged();
            }
            // Last, so that hasKey_ and the recovery code are in place when the setting's
            // subscribers run.
            settings_.setSyncEnabled(true);
        });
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

// Built afresh at each read; the subscriptions made in the constructor tell the view when to ask
// again.
QString SyncSettingsModel::status() const
{
    const std::string line = SyncStatusLine::text(syncEnabled(), sync_.pendingCount().get(), sync_.canReachCloud(),
                                                  sync_.cloudStatus().get());
    return QString::fromStdString(line);
}

QString SyncSettingsModel::scopeText() const
{
    return everything()
               ? QStringLiteral(
                   "Your whole history, pinboards and notes. Deleting a clip deletes it on every computer.")
               : QStringLiteral("Clips on a pinboard, with their notes. Recent history stays on each computer.");
}

// The order is a contract with the view: "Status" is at index 8, and an entry inserted before it
// would shift it and all that follow. Add new texts at the end.
QStringList SyncSettingsModel::texts() const
{
    return {
        QStringLiteral("Sync (beta)"),
        QStringLiteral("Sync between computers"),
        QStringLiteral(
            "Use Morvel on more than one computer. Your clips go to your own sync server, end-to-end encrypted, and "
            "nowhere else."),
        QStringLiteral("What to sync"),
        QStringLiteral("Pinboards only"),
        QStringLiteral("Everything"),
        QStringLiteral("Sync sensitive clips"),
        QStringLiteral(
            "Passwords, keys and card numbers Morvel spots. Off keeps them on the computer they were copied on."),
        QStringLiteral("Status"),
        QStringLiteral("Sync"),
    };
}

// The password is the one field not trimmed, as spaces may belong to it.
void SyncSettingsModel::saveServer(const QString& host, const QString& port, const QString& database,
                                   const QString& user, const QString& password)
{
    const SyncAccount::Server server{host.trimmed(), port.trimmed(), database.trimmed(), user.trimmed()};
    account_.setServer(server);
    // Read back, so the pane shows what the account holds.
    server_ = account_.server();
    // An empty field means the stored password stays, so no secret call is needed.
    if (password.isEmpty()) {
        message_.clear();
        sync_.accountChanged();
        emit changed();
        return;
    }
    inBackground([&account = account_, password] { return account.storePassword(password); },
                 [this](const SecretStore::Result<std::monostate>& stored) {
                     if (const auto* unavailable = std::get_if<SecretStore::Unavailable>(&stored)) {
                         message_ = noSecretService(*unavailable);
                         return;
                     }
                     message_.clear();
                     // Told only once the password is stored, so sync doesn't start over with the
                     // previous one.
                     sync_.accountChanged();
                 });
}

// True means only that the code parsed. Storing the key comes later, and a failure there shows up
// in message(). Unlike setSyncEnabled, this doesn't look for an existing key first, and it leaves
// the sync setting alone.
bool SyncSettingsModel::join(const QString& code)
{
    const auto key = SyncRecoveryCode::parse(code.toStdString());
    if (!key) {
        setMessage(QStringLiteral("That recovery code isn't complete or has a typo. Check it and try again."));
        return false;
    }
    inBackground([&account = account_, key = *key] { return account.storeSyncKey(key); },
                 [this](const SecretStore::Result<std::monostate>& stored) {
                     if (const auto* unavailable = std::get_if<SecretStore::Unavailable>(&stored)) {
                         message_ = noSecretService(*unavailable);
                         return;
                     }
                     hasKey_ = true;
                     // A code still on show belongs to a key made here earlier, not to the one
                     // just entered.
                     recoveryCode_.clear();
                     message_.clear();
                     sync_.accountChanged();
                 });
    return true;
}

void SyncSettingsModel::dismissRecoveryCode()
{
    // Drops only the displayed text; the key itself stays stored.
    recoveryCode_.clear();
    emit changed();
}

}
