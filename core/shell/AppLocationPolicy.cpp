/*
 * Sorts an install folder into one of three places by comparing path text. place() comes first;
 * the AppPlace it returns is what canSelfUpdate(), shouldOfferMove() and describe() work from. The
 * words for an unrecognised folder are made once, in place(), and describe() hands them back.
 */
#include "core/shell/AppLocationPolicy.h"

#include "core/base/PathString.h"

namespace morvel {

namespace {

bool isUnder(std::string_view path, const std::string& folder)
{
    // The slash test keeps siblings out: /optional/app starts with /opt but has an "i" where the
    // slash must be. At least one character must follow the slash, so the folder itself does not
    // count.
    return path.size() > folder.size() + 1 && path.starts_with(folder) && path[folder.size()] == '/';
}

// Only a direct parent gets the familiar words; an install in ~/Downloads/tools/morvel is said to
// be in the “tools” folder.
std::string folderName(const std::string& parent, const std::string& home)
{
    if (parent == home + "/Downloads")
        return "your Downloads folder";
    if (parent == home + "/Desktop")
        return "your Desktop";
    if (parent == home + "/Documents")
        return "your Documents folder";
    return "the \u201C" + PathString::lastComponent(parent) + "\u201D folder";
}

}

AppPlace AppLocationPolicy::place(std::string_view bundlePath, std::string_view homeDirectory, bool isOnReadOnlyVolume)
{
    // Tested before the path, so a read-only mount below /opt is still a disk image.
    if (isOnReadOnlyVolume)
        return AppPlace::diskImage();

    const std::string parent = PathString::removingLastComponent(bundlePath);
    const std::string home = PathString::standardized(homeDirectory, homeDirectory);
    for (const std::string& folder :
         {std::string("/usr"), std::string("/opt"), home + "/.local", home + "/Applications"}) {
        if (isUnder(bundlePath, folder))
            return AppPlace::applications();
    }
    return AppPlace::elsewhere(folderName(parent, home));
}

bool AppLocationPolicy::canSelfUpdate(const AppPlace& place)
{
    return place.kind == AppPlace::Case::applications || place.kind == AppPlace::Case::elsewhere;
}

bool AppLocationPolicy::shouldOfferMove(const AppPlace& place, std::string_view bundlePath,
                                        const std::optional<std::string>& declinedPath)
{
    switch (place.kind) {
    case AppPlace::Case::applications:
        return false;
    case AppPlace::Case::diskImage:
        return true;
    case AppPlace::Case::elsewhere:
        // A refusal holds for that one path; an install found elsewhere is offered the move again.
        return !(declinedPath && *declinedPath == bundlePath);
    }
    return false;
}

// Both answers are also in place()'s list, so an install moved below either one counts as
// applications.
std::string AppLocationPolicy::destinationFolder(bool systemApplicationsWritable, std::string_view homeDirectory)
{
    // Linux has no system-wide Applications folder; /opt is where such installs go.
    if (systemApplicationsWritable)
        return "/opt";
    return PathString::appendingComponent(homeDirectory, "Applications");
}

std::string AppLocationPolicy::describe(const AppPlace& place)
{
    switch (place.kind) {
    case AppPlace::Case::applications:
        return "your Applications folder";
    case AppPlace::Case::diskImage:
        return "the disk image it came on";
    case AppPlace::Case::elsewhere:
        return place.folder;
    }
    return place.folder;
}

}
