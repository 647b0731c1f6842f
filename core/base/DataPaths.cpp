/*
 * Builds paths below the user's data directory purely from the two strings passed in; nothing here
 * reads the environment or touches the disk. dataHome picks the base, inDataHome appends one
 * folder name to it, and bridgeSocket goes one level further below dataFolder. When no base is
 * usable, the empty result passes up through each step.
 */
#include "core/base/DataPaths.h"

#include "core/base/PathString.h"

namespace morvel {

namespace {

std::optional<std::string> inDataHome(std::optional<std::string_view> home, std::optional<std::string_view> xdgDataHome,
                                      std::string_view name)
{
    const auto base = DataPaths::dataHome(home, xdgDataHome);
    if (!base) {
        return std::nullopt;
    }
    return PathString::appendingComponent(*base, name);
}

}

std::optional<std::string> DataPaths::dataHome(std::optional<std::string_view> home,
                                               std::optional<std::string_view> xdgDataHome)
{
    // An empty string fails starts_with too, so it falls through to HOME just as an unset variable
    // does.
    if (xdgDataHome && xdgDataHome->starts_with('/')) {
        return std::string(*xdgDataHome);
    }
    if (home && home->starts_with('/')) {
        // HOME "/home/u" gives "/home/u/.local/share".
        return PathString::appendingComponent(PathString::appendingComponent(*home, ".local"), "share");
    }
    return std::nullopt;
}

std::optional<std::string> DataPaths::dataFolder(std::optional<std::string_view> home,
                                                 std::optional<std::string_view> xdgDataHome)
{
    return inDataHome(home, xdgDataHome, "Morvel");
}

std::optional<std::string> DataPaths::bridgeSocket(std::optional<std::string_view> home,
                                                   std::optional<std::string_view> xdgDataHome)
{
    auto folder = dataFolder(home, xdgDataHome);
    if (!folder) {
        return std::nullopt;
    }
    std::string path = PathString::appendingComponent(*folder, "bridge.sock");
    // size() counts bytes, not characters: 107 bytes still pass, 108 give nothing rather than a
    // path that would have to be cut.
    if (path.size() > maxSocketPathBytes) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> DataPaths::earlierProductFolder(std::optional<std::string_view> home,
                                                           std::optional<std::string_view> xdgDataHome)
{
    return inDataHome(home, xdgDataHome, "Pellory");
}

}
