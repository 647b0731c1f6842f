#pragma once
#include <optional>
#include <string>
#include <variant>

namespace morvel {

// The desktop's store of secrets (the Secret Service): small secrets under a name, kept encrypted by
// the user's keyring, never in a file of ours. Every call may block on D-Bus; call it off the main
// thread. An unavailable store (no Secret Service on the bus, no bus) answers with its reason.
class SecretStore {
public:
    struct Unavailable {
        std::string reason;
    };
    template <class T>
    using Result = std::variant<T, Unavailable>;

    virtual ~SecretStore() = default;
    // Nothing when no secret is stored under the name.
    virtual Result<std::optional<std::string>> read(const std::string& name) = 0;
    virtual Result<std::monostate> write(const std::string& name, const std::string& label,
                                         const std::string& secret) = 0;
    virtual Result<std::monostate> remove(const std::string& name) = 0;
};

}
