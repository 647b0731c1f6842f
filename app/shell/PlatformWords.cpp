/*
 * Rewrites interface texts written for the Mac into wording for Linux, by running a fixed table of
 * phrases over the text from top to bottom. Each replacement works on the result of the ones
 * before it, so the order of the rows is part of the logic.
 */
#include "app/shell/PlatformWords.h"

#include <array>
#include <utility>

namespace morvel {

namespace {

// Longer phrases come before the shorter ones they contain.
constexpr std::array<std::pair<const char16_t*, const char16_t*>, 32> kWords{{
    {u"the Finder", u"the file manager"},
    {u"Finder", u"the file manager"},
    {u"the Mac they were copied on", u"the computer they were copied on"},
    {u"more than one Mac", u"more than one computer"},
    {u"every Mac", u"every computer"},
    {u"each Mac", u"each computer"},
    {u"your Mac", u"this computer"},
    {u"this Mac", u"this computer"},
    {u"System Settings", u"the system settings"},
    {u"Apple Intelligence", u"the on-device model"},
    {u"Sync with iCloud", u"Sync between computers"},
    {u"iCloud sync (beta)", u"Sync (beta)"},
    {u"a different iCloud account is signed in", u"a different server or user is set up"},
    {u"not signed in to iCloud", u"no sync server is set up"},
    {u"Signed in to iCloud", u"Connected to the sync server"},
    {u"iCloud storage is full", u"the sync server's storage is full"},
    {u"iCloud isn't set up for Morvel yet", u"the sync server isn't set up for Morvel yet"},
    {u"Morvel's iCloud data", u"Morvel's data on the sync server"},
    {u"This build can't reach iCloud", u"This build can't reach a sync server"},
    {u"your own iCloud", u"your own sync server"},
    {u"your private iCloud database", u"your database on the sync server"},
    {u"disconnected from iCloud", u"disconnected from the sync server"},
    {u"connected to iCloud", u"connected to the sync server"},
    {u"from iCloud", u"from the sync server"},
    {u"for iCloud", u"for the sync server"},
    {u"iCloud account", u"sync account"},
    {u"iCloud zone", u"sync zone"},
    {u"iCloud", u"Sync"},
    {u"Spotlight", u"desktop search"},
    {u"macOS", u"Linux"},
    // Keys by their Linux names; the plain-text click is Shift-click (Alt-click is the window manager's).
    {u"⌘V", u"Ctrl+V"},
    {u"⌥-click", u"Shift-click"},
}};

}

QString PlatformWords::adapted(QString text)
{
    // Matching is case-sensitive and changes every occurrence. "Sync with iCloud" becomes "Sync
    // between computers" because its row comes first; with the bare "iCloud" row ahead of it, the
    // result would be "Sync with Sync". No replacement contains a phrase from a later row, so
    // nothing is rewritten twice, and a new row has to keep to that.
    for (const auto& [mac, replacement] : kWords)
        text.replace(QString::fromUtf16(mac), QString::fromUtf16(replacement));
    return text;
}

}
