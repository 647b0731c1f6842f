/*
 * Checks how the data folder, the earlier product's folder and the bridge socket path follow from
 * a home folder and an XDG data home. Both are passed in as optional values, so no expected path
 * depends on the machine's environment.
 */
#include "core/base/DataPaths.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(DataPathsTest, FoldersFromHomeAndXdgDataHome)
{
    using O = std::optional<std::string_view>;
    // An absolute xdg wins even with no home. An empty or relative one counts as unset and falls
    // back to home, and an empty home counts as no home.
    struct Case {
        O home;
        O xdg;
        std::optional<std::string> folder;
    } cases[] = {
        {"/home/ann", std::nullopt, "/home/ann/.local/share/Morvel"},
        {"/home/ann/", std::nullopt, "/home/ann/.local/share/Morvel"},
        {"/home/ann", "/data", "/data/Morvel"},
        {"/home/ann", "/data/", "/data/Morvel"},
        {"/home/ann", "", "/home/ann/.local/share/Morvel"},
        {"/home/ann", "relative/data", "/home/ann/.local/share/Morvel"},
        {std::nullopt, "/data", "/data/Morvel"},
        {std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.home.value_or("<unset>")) + " " + std::string(c.xdg.value_or("<unset>")));
        EXPECT_EQ(DataPaths::dataFolder(c.home, c.xdg), c.folder);
    }
    EXPECT_EQ(DataPaths::earlierProductFolder("/home/ann", std::nullopt), "/home/ann/.local/share/Pellory");
    EXPECT_EQ(DataPaths::bridgeSocket("/home/ann", std::nullopt), "/home/ann/.local/share/Morvel/bridge.sock");
}

TEST(DataPathsTest, SocketPathMustFitSunPath)
{
    // "/Morvel/bridge.sock" is 19 bytes; the data home is "/" followed by d's.
    std::string fits(DataPaths::maxSocketPathBytes - 19, 'd');
    fits.front() = '/';
    std::string tooLong(DataPaths::maxSocketPathBytes - 18, 'd');
    tooLong.front() = '/';
    // Both data homes include their leading slash, so the first path has exactly the allowed
    // length and the second is one byte over. The longer one must give no path, not a shortened
    // one.
    EXPECT_EQ(DataPaths::bridgeSocket(std::nullopt, fits)->size(), DataPaths::maxSocketPathBytes);
    EXPECT_EQ(DataPaths::bridgeSocket(std::nullopt, tooLong), std::nullopt);
}

}
}
