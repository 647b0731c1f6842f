#pragma once
#include <optional>
#include <string>

#include "core/bridge/BridgeProtocol.h"

namespace morvel {

// Adds the calling browser to a request on its way to the application.
struct RequestAnnotation {
    // "browser" is added when absent (kept when present), "browserBundleID" always set. A
    // payload that is not a JSON object, one nested deeper than the protocol allows, or no known browser,
    // passes unchanged.
    static std::string annotated(std::string payload, const std::optional<BridgeProtocol::BrowserIdentity>& browser);
};

}
