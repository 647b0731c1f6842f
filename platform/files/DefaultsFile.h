#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace morvel {

// Where the user defaults live between runs: one flat JSON object.
class DefaultsFile {
public:
    virtual ~DefaultsFile() = default;
    // The stored object, or an empty object when there is none or it cannot be read.
    virtual nlohmann::json load() = 0;
    // After a load that found the stored file unreadable: where that file is kept now.
    virtual std::optional<std::string> unreadableKeptAt() const = 0;
    // Replaces the stored object as a whole; false when it could not be written.
    virtual bool save(const nlohmann::json& object) = 0;
};

}
