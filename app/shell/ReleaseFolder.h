#pragma once
#include <QString>
#include <array>
#include <optional>

namespace morvel {

// The folder of a Morvel unpacked from its release archive (scripts/package): `morvel/` with the
// marker `user-install`, holding nothing but what the archive holds. It is the one folder Morvel
// may copy, replace or move to the trash as its own; any other folder (one a lone program was put
// in beside the user's files, the home folder, a link) is the user's and is never touched.
struct ReleaseFolder {
    // The archive's folder and its marker.
    static constexpr const char* name = "morvel";
    static constexpr const char* markerName = "user-install";
    // Every file the archive's folder may hold (the programs and modules cmake/MorvelInstall.cmake
    // puts in lib/morvel, and the marker). A copy may lack a module; it never holds anything else.
    static constexpr std::array<const char*, 6> files = {
        "morvel", "morvel-bridge", "morvel_ocr.so", "morvel_sync_backend.so", "morvel_video.so", "user-install"};

    // Why `folder` is not a release folder, in words for the log and the user ("it holds
    // “tax-return.pdf”"); nothing when it is one. Links are not followed: a link is never one.
    static std::optional<QString> refusal(const QString& folder);
};

}
