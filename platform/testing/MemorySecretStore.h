/*
 * Plays a secret store for tests with a map from name to secret. read, write and remove each take
 * the one mutex, note the calling thread and only then look at the availability switch, so a
 * refused call is still recorded and leaves the map as it was. A test flips the switch with
 * setAvailable and reads the threads through callers.
 */
#pragma once
#include "platform/cloud/SecretStore.h"

#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace morvel {

// Secrets in memory; `available` false plays a desktop without a Secret Service. Remembers the
// threads that called it, for tests that keep the Secret Service off the main thread.
class MemorySecretStore final : public SecretStore {
public:
    explicit MemorySecretStore(bool available = true) : available_(available) {}

    void setAvailable(bool available)
    {
        std::lock_guard lock(mutex_);
        available_ = available;
    }

    // Gives a copy made under the lock, so that a test can go through it while other threads still
    // call the store.
    std::set<std::thread::id> callers() const
    {
        std::lock_guard lock(mutex_);
        return callers_;
    }
    void forgetCallers()
    {
        std::lock_guard lock(mutex_);
        callers_.clear();
    }

    // An unknown name is a successful result with an empty optional, unlike the Unavailable given
    // while the store is switched off.
    Result<std::optional<std::string>> read(const std::string& name) override
    {
        std::lock_guard lock(mutex_);
        callers_.insert(std::this_thread::get_id());
        if (!available_)
            return Unavailable{"no Secret Service"};
        const auto found = secrets_.find(name);
        return found == secrets_.end() ? std::optional<std::string>() : std::optional<std::string>(found->second);
    }
    // The second argument is ignored. Writing under an existing name replaces its secret.
    Result<std::monostate> write(const std::string& name, const std::string&, const std::string& secret) override
    {
        std::lock_guard lock(mutex_);
        callers_.insert(std::this_thread::get_id());
        if (!available_)
            return Unavailable{"no Secret Service"};
        secrets_[name] = secret;
        return std::monostate{};
    }
    Result<std::monostate> remove(const std::string& name) override
    {
        std::lock_guard lock(mutex_);
        callers_.insert(std::this_thread::get_id());
        if (!available_)
            return Unavailable{"no Secret Service"};
        // Erasing a name that was not stored does nothing, and the call still succeeds.
        secrets_.erase(name);
        return std::monostate{};
    }

private:
    mutable std::mutex mutex_;
    bool available_;
    std::set<std::thread::id> callers_;
    std::map<std::string, std::string> secrets_;
};

}
