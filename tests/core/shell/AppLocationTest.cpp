/*
 * Checks how AppLocationPolicy sorts an install path into a place and what it then allows there.
 * The first test feeds place() a bundle path, a home folder and a read-only flag and compares the
 * AppPlace that comes back. The second takes places straight from the AppPlace factories, asks
 * whether to offer a move and whether self-update is possible, then feeds each destination folder
 * back into place(). The read-only state is an argument, so no case needs a real mount.
 */
#include <gtest/gtest.h>

#include "core/shell/AppLocationPolicy.h"

namespace morvel {
namespace {

using P = AppPlace;

TEST(AppLocationPolicyTest, Place)
{
    // A read-only mount wins over the path: /usr/lib/morvel is installed when writable but a disk
    // image when read-only. Prefixes match whole path components, so /usrlocal counts as
    // elsewhere, which is named after the parent folder. The home path is normalised first:
    // /home//ann/./x/.. becomes /home/ann.
    struct Case {
        const char* name;
        const char* bundle;
        const char* home;
        bool readOnly;
        AppPlace expected;
    } cases[] = {
        {"packaged under /usr", "/usr/lib/morvel", "/home/ann", false, P::applications()},
        {"under /opt", "/opt/morvel", "/home/ann", false, P::applications()},
        {"under ~/.local", "/home/ann/.local/lib/morvel", "/home/ann", false, P::applications()},
        {"under ~/Applications", "/home/ann/Applications/Morvel/lib", "/home/ann/", false, P::applications()},
        {"in ~/Applications, home with a trailing slash", "/home/ann/Applications/Morvel", "/home/ann/", false,
         P::applications()},
        {"home standardised", "/home/ann/.local/morvel", "/home//ann/./x/..", false, P::applications()},
        {"/usrlocal is not /usr", "/usrlocal/morvel", "/home/ann", false,
         P::elsewhere("the \u201Cusrlocal\u201D folder")},
        {"read-only mount", "/tmp/.mount_MorvelX/usr/lib/morvel", "/home/ann", true, P::diskImage()},
        {"read-only mount under /usr", "/usr/lib/morvel", "/home/ann", true, P::diskImage()},
        {"downloads", "/home/ann/Downloads/morvel", "/home/ann", false, P::elsewhere("your Downloads folder")},
        {"desktop", "/home/ann/Desktop/morvel", "/home/ann", false, P::elsewhere("your Desktop")},
        {"documents", "/home/ann/Documents/morvel", "/home/ann", false, P::elsewhere("your Documents folder")},
        {"another folder", "/home/ann/Apps/Tools/morvel", "/home/ann", false,
         P::elsewhere("the \u201CTools\u201D folder")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppLocationPolicy::place(c.bundle, c.home, c.readOnly), c.expected);
    }
}

TEST(AppLocationPolicyTest, UpdatingAndMoving)
{
    const auto downloads = P::elsewhere("your Downloads folder");
    const std::string path = "/home/ann/Downloads/morvel";
    // With no third path the move is offered; the same path there silences it, a different one
    // does not. A disk image gets the offer even when both paths match.
    EXPECT_TRUE(AppLocationPolicy::shouldOfferMove(downloads, path, std::nullopt));
    EXPECT_FALSE(AppLocationPolicy::shouldOfferMove(downloads, path, path));
    EXPECT_TRUE(AppLocationPolicy::shouldOfferMove(downloads, "/home/ann/Desktop/morvel", path));
    EXPECT_TRUE(AppLocationPolicy::shouldOfferMove(P::diskImage(), path, path));
    EXPECT_FALSE(AppLocationPolicy::canSelfUpdate(P::diskImage()));
    EXPECT_FALSE(AppLocationPolicy::shouldOfferMove(P::applications(), path, std::nullopt));
    EXPECT_TRUE(AppLocationPolicy::canSelfUpdate(P::applications()));
    EXPECT_TRUE(AppLocationPolicy::canSelfUpdate(downloads));

    EXPECT_EQ(AppLocationPolicy::destinationFolder(false, "/home/ann"), "/home/ann/Applications");
    EXPECT_EQ(AppLocationPolicy::destinationFolder(false, "/home/ann/"), "/home/ann/Applications");
    EXPECT_EQ(AppLocationPolicy::destinationFolder(true, "/home/ann"), "/opt");
    // Wherever the move goes, the result counts as installed.
    for (bool writable : {true, false}) {
        // Gives /opt/morvel for true and /home/ann/Applications/morvel for false. If place() did
        // not recognise one of them, a moved app could be offered a move again.
        const auto folder = AppLocationPolicy::destinationFolder(writable, "/home/ann") + "/morvel";
        EXPECT_EQ(AppLocationPolicy::place(folder, "/home/ann", false), P::applications());
    }

    EXPECT_EQ(AppLocationPolicy::describe(P::applications()), "your Applications folder");
    EXPECT_EQ(AppLocationPolicy::describe(P::diskImage()), "the disk image it came on");
    EXPECT_EQ(AppLocationPolicy::describe(downloads), "your Downloads folder");
}

}
}
