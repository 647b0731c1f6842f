#pragma once
#include "platform/files/DefaultsFile.h"

namespace morvel {

// Defaults kept in memory; `stored` is what the last save wrote (or what load will read). Set
// `unreadable` to play a file that could not be read (load then gives an empty object).
class MemoryDefaultsFile final : public DefaultsFile {
public:
    explicit MemoryDefaultsFile(nlohmann::json initial = nlohmann::json::object()) : stored(std::move(initial)) {}
    nlohmann::json load() override { return unreadable ? nlohmann::json::object() : stored; }
    std::optional<std::string> unreadableKeptAt() const override { return unreadable; }
    bool save(const nlohmann::json& object) override
    {
        ++saveCount;
        stored = object;
        return true;
    }

    nlohmann::json stored;
    int saveCount = 0;
    std::optional<std::string> unreadable;
};

}
