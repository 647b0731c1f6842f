#include "bridge/host/RequestAnnotation.h"

#include <algorithm>

#include "core/base/Json.h"

namespace morvel {

int RequestAnnotation::depth(std::string_view json)
{
    int current = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            deepest = std::max(deepest, ++current);
            break;
        case ']':
        case '}':
            --current;
            break;
        default:
            break;
        }
    }
    return deepest;
}

std::string RequestAnnotation::annotated(std::string payload,
                                         const std::optional<BridgeProtocol::BrowserIdentity>& browser)
{
    if (!browser || depth(payload) > maxDepth)
        return payload;
    Json::Ordered object = Json::Ordered::parse(payload, nullptr, false);
    if (!object.is_object())
        return payload;
    if (!object.contains("browser"))
        object["browser"] = browser->name;
    object["browserBundleID"] = browser->bundleID;
    auto written = Json::write(object);
    return written ? std::move(*written) : payload;
}

}
