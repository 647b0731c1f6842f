#pragma once
#include "core/base/NamedEnum.h"

namespace morvel {

// Operations a bridge request asks for; the raw values are the wire texts.
enum class BridgeOp { hello, ingest, ocr, removeBackground, share };

inline constexpr EnumNames<BridgeOp, 5> bridgeOpNames{{
    {BridgeOp::hello, "hello"},
    {BridgeOp::ingest, "ingest"},
    {BridgeOp::ocr, "ocr"},
    {BridgeOp::removeBackground, "removeBackground"},
    {BridgeOp::share, "share"},
}};

constexpr std::string_view toString(BridgeOp op) { return nameOf(bridgeOpNames, op); }

constexpr std::optional<BridgeOp> bridgeOpFromString(std::string_view text) { return caseNamed(bridgeOpNames, text); }

}
