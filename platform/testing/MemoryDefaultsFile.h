#pragma once
#include "platform/DefaultsFile.h"

namespace morvel {

// Defaults kept in memory; `stored` is what the last save wrote (or what load will read).
class MemoryDefaultsFile final : public DefaultsFile {
public:
    explicit MemoryDefaultsFile(nlohmann::json initial = nlohmann::json::object()) : stored(std::move(initial)) {}
    nlohmann::json load() override { return stored; }
    bool save(const nlohmann::json& object) override
    {
        ++saveCount;
        stored = object;
        return true;
    }

    nlohmann::json stored;
    int saveCount = 0;
};

}
