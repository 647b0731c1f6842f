#include "app/capture/BrowserTabInspector.h"

namespace morvel {

std::optional<std::string> BrowserTabInspector::currentTabURL(const std::string&, const std::string&)
{
    return std::nullopt;
}

}
