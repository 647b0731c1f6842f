/*
 * Turns a mat's colour values into JSON and back, and decides from a program's path and two flags
 * what kind of place it runs from. Reading JSON is all or nothing: one wrong member gives no mat.
 * The place is then used to word a message or to tell whether the program can update itself.
 */
#include "app/shell/InterimPolicies.h"

#include <filesystem>

namespace morvel::interim {

using nlohmann::json;

json CuttingBoardMat::toJson() const
{
    return json{{"red", red}, {"green", green}, {"blue", blue}, {"gridIntensity", gridIntensity}};
}

std::optional<CuttingBoardMat> CuttingBoardMat::fromJson(const json& value)
{
    // Together with the lookups below, the exact count also rejects unknown members: four entries
    // with all four names found leave no room for another.
    if (!value.is_object() || value.size() != 4)
        return std::nullopt;
    CuttingBoardMat mat;
    // Pairs each name with a pointer to its field, so the loop fills mat directly. Whole numbers
    // are accepted and widened, 1 becoming 1.0.
    for (auto [key, field] : {std::pair{"red", &mat.red}, {"green", &mat.green}, {"blue", &mat.blue},
                              {"gridIntensity", &mat.gridIntensity}}) {
        auto it = value.find(key);
        if (it == value.end() || !it->is_number())
            return std::nullopt;
        *field = it->get<double>();
    }
    return mat;
}

std::string AppPlace::text() const
{
    switch (kind) {
    case Kind::elsewhere:
        return "elsewhere(folder: \"" + folder + "\")";
    case Kind::applications:
        return "applications";
    case Kind::diskImage:
        return "diskImage";
    case Kind::downloadedCopy:
        return "downloadedCopy";
    }
    return {};
}

AppPlace AppLocationPolicy::place(std::string_view bundlePath, std::string_view homeDirectory, bool isTranslocated,
                                  bool isOnReadOnlyVolume)
{
    namespace fs = std::filesystem;
    const std::string path(bundlePath);
    // The two flags are decided before the path is looked at, and a translocated copy wins when
    // both are set.
    if (isTranslocated)
        return {AppPlace::Kind::downloadedCopy, {}};
    if (isOnReadOnlyVolume)
        return {AppPlace::Kind::diskImage, {}};
    const fs::path home = fs::path(homeDirectory).lexically_normal();
    const auto under = [&path](const fs::path& folder) {
        std::string prefix = folder.string();
        // The closing slash keeps the match to whole folder names: "/opt/tool" is under "/opt",
        // but "/optional/tool" is not.
        if (!prefix.ends_with('/'))
            prefix += '/';
        return path.starts_with(prefix);
    };
    if (under("/usr") || under("/opt") || under(home / ".local") || under(home / "Applications"))
        return {AppPlace::Kind::applications, {}};
    // Only the direct parent counts from here on. A program in Downloads/tools is reported as in
    // the “tools” folder, not as in Downloads.
    const fs::path parent = fs::path(path).parent_path();
    if (parent == home / "Downloads")
        return {AppPlace::Kind::elsewhere, "your Downloads folder"};
    if (parent == home / "Desktop")
        return {AppPlace::Kind::elsewhere, "your Desktop"};
    if (parent == home / "Documents")
        return {AppPlace::Kind::elsewhere, "your Documents folder"};
    return {AppPlace::Kind::elsewhere, "the \u201C" + parent.filename().string() + "\u201D folder"};
}

bool AppLocationPolicy::canSelfUpdate(const AppPlace& place)
{
    return place.kind != AppPlace::Kind::diskImage && place.kind != AppPlace::Kind::downloadedCopy;
}

}
