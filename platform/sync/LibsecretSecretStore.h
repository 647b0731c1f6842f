#pragma once
#include "platform/cloud/SecretStore.h"

namespace morvel {

// The Secret Service through libsecret: items of the schema "org.morvel.Secret" with the attribute
// "name", in the default collection.
class LibsecretSecretStore final : public SecretStore {
public:
    Result<std::optional<std::string>> read(const std::string& name) override;
    Result<std::monostate> write(const std::string& name, const std::string& label, const std::string& secret) override;
    Result<std::monostate> remove(const std::string& name) override;
};

}
