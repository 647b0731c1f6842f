/*
 * Converts error codes to their wire texts and back. Parsing compares against the writer's own
 * output, so each text is spelled in one place.
 */
#pragma once
#include <optional>
#include <string_view>

namespace morvel {

// Error codes of bridge replies; the raw values are the wire texts.
enum class BridgeErrorCode { appNotRunning, disabled, tooLarge, badRequest, failed, unsupported };

constexpr std::string_view toString(BridgeErrorCode code)
{
    switch (code) {
    case BridgeErrorCode::appNotRunning:
        return "app-not-running";
    case BridgeErrorCode::disabled:
        return "disabled";
    case BridgeErrorCode::tooLarge:
        return "too-large";
    case BridgeErrorCode::badRequest:
        return "bad-request";
    case BridgeErrorCode::failed:
        return "failed";
    case BridgeErrorCode::unsupported:
        return "unsupported";
    }
    return {};
}

constexpr std::optional<BridgeErrorCode> bridgeErrorCodeFromString(std::string_view text)
{
    // A new code must join this list as well as the switch, or it could be written but not read
    // back. The match is exact: "too-large" is found, "tooLarge" gives nothing.
    for (auto code : {BridgeErrorCode::appNotRunning, BridgeErrorCode::disabled, BridgeErrorCode::tooLarge,
                      BridgeErrorCode::badRequest, BridgeErrorCode::failed, BridgeErrorCode::unsupported}) {
        if (toString(code) == text)
            return code;
    }
    return std::nullopt;
}

}
