/*
 * Ties bridge error codes to their wire texts through one table read in both directions, so
 * writing and reading can't disagree. A new code needs a row there and a higher array size;
 * changing a text changes the protocol.
 */
#pragma once
#include "core/base/NamedEnum.h"

namespace morvel {

// Error codes of bridge replies; the raw values are the wire texts.
enum class BridgeErrorCode { appNotRunning, disabled, tooLarge, badRequest, failed, unsupported };

inline constexpr EnumNames<BridgeErrorCode, 6> bridgeErrorCodeNames{{
    {BridgeErrorCode::appNotRunning, "app-not-running"},
    {BridgeErrorCode::disabled, "disabled"},
    {BridgeErrorCode::tooLarge, "too-large"},
    {BridgeErrorCode::badRequest, "bad-request"},
    {BridgeErrorCode::failed, "failed"},
    {BridgeErrorCode::unsupported, "unsupported"},
}};

constexpr std::string_view toString(BridgeErrorCode code) { return nameOf(bridgeErrorCodeNames, code); }

constexpr std::optional<BridgeErrorCode> bridgeErrorCodeFromString(std::string_view text)
{
    return caseNamed(bridgeErrorCodeNames, text);
}

}
