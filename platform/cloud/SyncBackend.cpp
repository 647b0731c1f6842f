/*
 * Hands out the cloud database and the secret store whose code sits in a shared library opened at
 * run time. The search for that library runs once per process, and its outcome, found or not, is
 * kept for the rest of the run. Asking for the database starts the search at once and falls back
 * to an object whose fallible calls all return the same error. Asking for the store gives a
 * wrapper that puts the search off until a secret is first read, written or removed.
 */
#include "platform/cloud/SyncBackend.h"

#include "platform/cloud/SyncBackendModule.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>
#include <condition_variable>
#include <mutex>

namespace morvel {

namespace {

constexpr const char* missing = "the sync module (libpq and libsecret) could not be loaded";

// Beside the program, else where the build made it; loaded once.
struct Module {
    // Either both pointers are set or neither is, so a caller may test just the one it needs.
    MorvelSyncPostgres postgres = nullptr;
    MorvelSyncSecretStore secretStore = nullptr;

    static const Module& loaded()
    {
        // A static local is initialised once even when several threads arrive together; a failed
        // search is kept too, so a module put in place later is found only after a restart.
        static const Module module = [] {
            Module result;
            QStringList places{QStringLiteral(MORVEL_SYNC_MODULE)};
            // The program's folder is known only through an application object: a first call made
            // before one exists tries the build's path alone, and that result stays.
            if (QCoreApplication::instance())
                places.prepend(QCoreApplication::applicationDirPath() + QStringLiteral("/morvel_sync_backend.so"));
            for (const QString& place : places) {
                // Destroying a QLibrary does not unload it, so the resolved pointers outlive this
                // loop.
                QLibrary library(place);
                if (!library.load())
                    continue;
                result.postgres = reinterpret_cast<MorvelSyncPostgres>(library.resolve(syncPostgresSymbol));
                result.secretStore = reinterpret_cast<MorvelSyncSecretStore>(library.resolve(syncSecretStoreSymbol));
                if (result.postgres && result.secretStore)
                    return result;
                // Drops a lone symbol, so that a library with one entry point is passed over as a
                // whole.
                result = {};
            }
            return result;
        }();
        return module;
    }
};

// Its errors are not transient, which tells the caller to report them and not to retry.
class MissingDatabase final : public CloudDatabase {
public:
    std::string accountIdentity() override { return {}; }
    CloudResult<CloudAccountStatus> accountStatus() override { return CloudError{missing, false}; }
    CloudResult<Instant> serverTime() override { return CloudError{missing, false}; }
    CloudResult<std::monostate> saveZone(const std::string&) override { return CloudError{missing, false}; }
    CloudResult<std::monostate> deleteZone(const std::string&) override { return CloudError{missing, false}; }
    CloudResult<CloudSaveResults> modifyRecords(const std::string&, const std::vector<CloudRecord>&,
                                                const std::vector<std::string>&) override
    {
        return CloudError{missing, false};
    }
    CloudResult<std::optional<CloudRecord>> fetchRecord(const std::string&, const std::string&) override
    {
        return CloudError{missing, false};
    }
    CloudResult<std::vector<std::string>> recordNames(const std::string&) override
    {
        return CloudError{missing, false};
    }
    CloudResult<CloudChanges> fetchChanges(const std::string&, const std::optional<CloudChangeToken>&, std::size_t,
                                           const std::string&) override
    {
        return CloudError{missing, false};
    }
    // Waits out the time although no change can come, so that a loop around it does not spin.
    bool waitForChanges(double timeoutSeconds) override
    {
        std::unique_lock lock(mutex_);
        // The flag keeps an interrupt() that came before the wait: that wait returns at once, and
        // clearing the flag lets the next one run its full time.
        woken_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [this] { return interrupted_; });
        interrupted_ = false;
        return false;
    }
    void interrupt() override
    {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
        woken_.notify_all();
    }
    void reset() override {}

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool interrupted_ = false;
};

// Loads the module at its first call.
class LazySecretStore final : public SecretStore {
public:
    Result<std::optional<std::string>> read(const std::string& name) override
    {
        if (auto* store = loaded())
            return store->read(name);
        return Unavailable{missing};
    }
    Result<std::monostate> write(const std::string& name, const std::string& label, const std::string& secret) override
    {
        if (auto* store = loaded())
            return store->write(name, label, secret);
        return Unavailable{missing};
    }
    Result<std::monostate> remove(const std::string& name) override
    {
        if (auto* store = loaded())
            return store->remove(name);
        return Unavailable{missing};
    }

private:
    SecretStore* loaded()
    {
        // Concurrent first calls wait here until one of them has made the store; without the
        // module store_ stays null and each call answers Unavailable.
        std::call_once(once_, [this] {
            if (const auto make = Module::loaded().secretStore)
                store_.reset(make());
        });
        return store_.get();
    }
    std::once_flag once_;
    std::unique_ptr<SecretStore> store_;
};

}

std::shared_ptr<CloudDatabase> SyncBackend::postgres(SettingsSource source)
{
    // The module returns a plain pointer that the caller owns; the shared_ptr takes it over.
    if (const auto make = Module::loaded().postgres)
        return std::shared_ptr<CloudDatabase>(make(std::move(source)));
    return std::make_shared<MissingDatabase>();
}

std::shared_ptr<SecretStore> SyncBackend::secretStore() { return std::make_shared<LazySecretStore>(); }

}
