#include "app/shell/PlatformWords.h"

#include <array>
#include <utility>

namespace morvel {

namespace {

// Longer phrases come before the shorter ones they contain.
constexpr std::array<std::pair<const char16_t*, const char16_t*>, 9> kWords{{
    {u"the Finder", u"the file manager"},
    {u"Finder", u"the file manager"},
    {u"your Mac", u"this computer"},
    {u"this Mac", u"this computer"},
    {u"System Settings", u"the system settings"},
    {u"Apple Intelligence", u"the on-device model"},
    {u"iCloud", u"Sync"},
    {u"Spotlight", u"desktop search"},
    {u"macOS", u"Linux"},
}};

}

QString PlatformWords::adapted(QString text)
{
    for (const auto& [mac, replacement] : kWords)
        text.replace(QString::fromUtf16(mac), QString::fromUtf16(replacement));
    return text;
}

}
