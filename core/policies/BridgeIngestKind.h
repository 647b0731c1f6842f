#pragma once
#include <optional>
#include <string_view>

namespace morvel {

// What the "data" of an ingest request holds; the raw values are the wire texts.
enum class BridgeIngestKind { text, svg, image };

constexpr std::string_view toString(BridgeIngestKind kind)
{
    switch (kind) {
    case BridgeIngestKind::text:
        return "text";
    case BridgeIngestKind::svg:
        return "svg";
    case BridgeIngestKind::image:
        return "image";
    }
    return {};
}

constexpr std::optional<BridgeIngestKind> bridgeIngestKindFromString(std::string_view text)
{
    for (auto kind : {BridgeIngestKind::text, BridgeIngestKind::svg, BridgeIngestKind::image}) {
        if (toString(kind) == text)
            return kind;
    }
    return std::nullopt;
}

}
