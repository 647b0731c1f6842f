#pragma once
#include "core/base/NamedEnum.h"

namespace morvel {

// What the "data" of an ingest request holds; the raw values are the wire texts.
enum class BridgeIngestKind { text, svg, image };

inline constexpr EnumNames<BridgeIngestKind, 3> bridgeIngestKindNames{{
    {BridgeIngestKind::text, "text"},
    {BridgeIngestKind::svg, "svg"},
    {BridgeIngestKind::image, "image"},
}};

constexpr std::string_view toString(BridgeIngestKind kind) { return nameOf(bridgeIngestKindNames, kind); }

constexpr std::optional<BridgeIngestKind> bridgeIngestKindFromString(std::string_view text)
{
    return caseNamed(bridgeIngestKindNames, text);
}

}
