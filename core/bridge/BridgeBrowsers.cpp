// The Chromium-family browsers that start the host, known by their installed executables.
#include "core/bridge/BridgeProtocol.h"

namespace morvel {

// The whole path must match a row, case included, so a browser installed elsewhere yields nothing.
std::optional<BridgeProtocol::BrowserIdentity> BridgeProtocol::browserForExecutable(std::string_view path)
{
    struct Row {
        std::string_view executable;
        std::string_view name;
        std::string_view desktopId;
    };
    // Both Chromium rows share a display name but differ in desktop id, because the two install
    // paths belong to different desktop entries.
    static constexpr Row rows[] = {
        {"/opt/google/chrome/chrome", "Chrome", "google-chrome"},
        {"/opt/google/chrome-beta/chrome", "Chrome Beta", "google-chrome-beta"},
        {"/opt/google/chrome-unstable/chrome", "Chrome Dev", "google-chrome-unstable"},
        {"/usr/lib/chromium/chromium", "Chromium", "chromium"},
        {"/usr/lib/chromium-browser/chromium-browser", "Chromium", "chromium-browser"},
        {"/opt/brave.com/brave/brave", "Brave", "brave-browser"},
        {"/opt/microsoft/msedge/msedge", "Edge", "microsoft-edge"},
        {"/opt/vivaldi/vivaldi-bin", "Vivaldi", "vivaldi-stable"},
    };
    // A browser updated while running reads as the replaced file.
    constexpr std::string_view deleted = " (deleted)";
    // Cut before the lookup, since the rows hold bare paths: "/opt/vivaldi/vivaldi-bin (deleted)"
    // is looked up as "/opt/vivaldi/vivaldi-bin". One suffix at most is removed.
    if (path.ends_with(deleted))
        path.remove_suffix(deleted.size());
    for (const Row& row : rows) {
        if (row.executable == path)
            return BrowserIdentity{std::string(row.name), std::string(row.desktopId)};
    }
    return std::nullopt;
}

}
