#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// Where Morvel keeps its data, from the values of HOME and XDG_DATA_HOME (the callers read the
// environment; an unset variable is passed as nothing). An XDG_DATA_HOME that is empty or not
// absolute is ignored, as the base-directory rules say.
struct DataPaths {
    // Longest socket path that fits sockaddr_un.sun_path with its terminating NUL.
    static constexpr std::size_t maxSocketPathBytes = 107;

    // $XDG_DATA_HOME, else $HOME/.local/share; nothing when neither is usable.
    static std::optional<std::string> dataHome(std::optional<std::string_view> home,
                                               std::optional<std::string_view> xdgDataHome);
    // <data home>/Morvel
    static std::optional<std::string> dataFolder(std::optional<std::string_view> home,
                                                 std::optional<std::string_view> xdgDataHome);
    // <data home>/Morvel/bridge.sock; nothing when longer than maxSocketPathBytes.
    static std::optional<std::string> bridgeSocket(std::optional<std::string_view> home,
                                                   std::optional<std::string_view> xdgDataHome);
    // <data home>/Pellory, the earlier product's folder.
    static std::optional<std::string> earlierProductFolder(std::optional<std::string_view> home,
                                                           std::optional<std::string_view> xdgDataHome);
};

}
