/*
 * Converts operations to their wire texts and back, with the parser searching through what the
 * writer returns.
 */
#pragma once
#include <optional>
#include <string_view>

namespace morvel {

// Operations a bridge request asks for; the raw values are the wire texts.
enum class BridgeOp { hello, ingest, ocr, removeBackground, share };

constexpr std::string_view toString(BridgeOp op)
{
    switch (op) {
    case BridgeOp::hello:
        return "hello";
    case BridgeOp::ingest:
        return "ingest";
    case BridgeOp::ocr:
        return "ocr";
    case BridgeOp::removeBackground:
        return "removeBackground";
    case BridgeOp::share:
        return "share";
    }
    return {};
}

constexpr std::optional<BridgeOp> bridgeOpFromString(std::string_view text)
{
    // An operation left out of this list would be refused as unknown even with a text in the
    // switch. Case matters: "OCR" gives nothing.
    for (auto op : {BridgeOp::hello, BridgeOp::ingest, BridgeOp::ocr, BridgeOp::removeBackground, BridgeOp::share}) {
        if (toString(op) == text)
            return op;
    }
    return std::nullopt;
}

}
