#include "app/capture/BrowserTabInspector.h"

#include "core/base/Url.h"
#include "platform/clipboard/ClipboardTypes.h"

namespace morvel {

namespace {
// Longer than any address a browser keeps for a page; a data: address is not worth keeping as a source.
constexpr qsizetype longestAddress = 8192;
}

std::optional<std::string> BrowserTabInspector::pageAddress(const ClipboardSnapshot& snapshot)
{
    const auto bytes = snapshot.first(ClipboardTypes::sourceURL());
    if (!bytes)
        return std::nullopt;
    const std::string address = bytes->trimmed().toStdString();
    if (address.empty() || static_cast<qsizetype>(address.size()) > longestAddress)
        return std::nullopt;
    const auto parsed = Url::parse(address);
    if (!parsed || !parsed->scheme || parsed->scheme->empty())
        return std::nullopt;
    return address;
}

}
