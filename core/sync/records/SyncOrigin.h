#pragma once
#include <optional>
#include <string_view>

namespace morvel {

enum class SyncOrigin { local, universalClipboard };

struct SyncOrigins {
    static std::string_view toString(SyncOrigin origin)
    {
        return origin == SyncOrigin::universalClipboard ? "universalClipboard" : "local";
    }
    static std::optional<SyncOrigin> fromString(std::string_view raw)
    {
        if (raw == "local")
            return SyncOrigin::local;
        if (raw == "universalClipboard")
            return SyncOrigin::universalClipboard;
        return std::nullopt;
    }
};

}
