// The native-messaging host manifest and the browsers that get one.
#include "core/base/JsonWriter.h"
#include "core/bridge/BridgeProtocol.h"

namespace morvel {

const std::vector<std::string>& BridgeProtocol::allowedExtensionIDs()
{
    // The published extension, then its development build, loaded unpacked with the public key in
    // tests/bridge/e2e/extension/manifest.json (the end-to-end tests run it).
    static const std::vector<std::string> ids = {"ehmbobhefmclpialcgkejmoaccdjcfoe",
                                                 "bnedinlfcpgeappnhjepeepkmphalbnp"};
    return ids;
}

const std::vector<BridgeProtocol::BrowserHostFolder>& BridgeProtocol::browserHostFolders()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid; C++ makes this initialisation safe across threads.
    static const std::vector<BrowserHostFolder> rows = [] {
        // These are configuration folders, not the desktop ids of browserForExecutable: Vivaldi is
        // "vivaldi" here but "vivaldi-stable" there.
        const std::pair<const char*, const char*> browsers[] = {
            {"Chrome", "google-chrome"},
            {"Chrome Beta", "google-chrome-beta"},
            {"Chrome Dev", "google-chrome-unstable"},
            {"Chromium", "chromium"},
            {"Brave", "BraveSoftware/Brave-Browser"},
            {"Edge", "microsoft-edge"},
            {"Vivaldi", "vivaldi"},
        };
        std::vector<BrowserHostFolder> list;
        // "google-chrome" gives the hosts folder "google-chrome/NativeMessagingHosts".
        for (const auto& [name, folder] : browsers)
            list.push_back({name, folder, std::string(folder) + "/NativeMessagingHosts"});
        return list;
    }();
    return rows;
}

std::string BridgeProtocol::hostManifest(std::string_view helperPath)
{
    return hostManifest(helperPath, allowedExtensionIDs());
}

std::string BridgeProtocol::hostManifest(std::string_view helperPath, const std::vector<std::string>& extensionIDs)
{
    nlohmann::json origins = nlohmann::json::array();
    // Chromium matches an origin in full, with scheme and closing slash, and takes no wildcards,
    // so each extension needs its own entry.
    for (const std::string& id : extensionIDs)
        origins.push_back("chrome-extension://" + id + "/");
    // Every element is a pair that begins with a string, so nlohmann builds an object here, not an
    // array.
    const nlohmann::json manifest = {
        {"allowed_origins", origins},
        {"description", "Morvel bridge for " + std::string(extensionName)},
        {"name", std::string(hostName)},
        {"path", std::string(helperPath)},
        {"type", "stdio"},
    };
    // A failed write comes back as an empty string, so callers should check for that before
    // storing the manifest.
    return JsonWriter::write(manifest, JsonWriter::Style::manifest()).value_or(std::string());
}

}
