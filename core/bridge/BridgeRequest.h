#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/bridge/BridgeErrorCode.h"
#include "core/bridge/BridgeOp.h"

namespace morvel {

// A parsed bridge request: its id (never empty), its operation and the whole object.
struct BridgeRequest {
    std::string id;
    BridgeOp op = BridgeOp::hello;
    nlohmann::json fields = nlohmann::json::object();

    // A member that is a JSON string; nothing when it is absent or of another type.
    std::optional<std::string> string(std::string_view key) const
    {
        const auto member = fields.find(key);
        if (member == fields.end() || !member->is_string())
            return std::nullopt;
        return member->get<std::string>();
    }

    bool operator==(const BridgeRequest&) const = default;
};

// A payload that is not a usable request.
struct BridgeRefusal {
    std::optional<std::string> id;
    BridgeErrorCode code = BridgeErrorCode::badRequest;
    bool operator==(const BridgeRefusal&) const = default;
};

}
