#pragma once
// Small copies of core policy types the shell needs before core/policies provides them. Each goes
// once its core counterpart lands; the raw strings and JSON forms are the stored ones.
#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace morvel::interim {

// Raw-value table of an enumeration whose raw values are its case names, in declaration order.
template <class E, std::size_t N>
struct RawNames {
    std::array<std::string_view, N> names;
    std::string_view toString(E e) const { return names.at(static_cast<std::size_t>(e)); }
    std::optional<E> fromString(std::string_view raw) const
    {
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == raw)
                return static_cast<E>(i);
        return std::nullopt;
    }
};

enum class SyncScope { pinboardsOnly, everything };
inline constexpr RawNames<SyncScope, 2> kSyncScope{{"pinboardsOnly", "everything"}};

enum class Skin { glass, dark, light, cuttingBoard, corkBoard, picnic, blueprint };
inline constexpr RawNames<Skin, 7> kSkin{{"glass", "dark", "light", "cuttingBoard", "corkBoard", "picnic", "blueprint"}};

enum class ZonePlacement { middle, leftOfNotch, rightOfNotch, bothSides };
inline constexpr RawNames<ZonePlacement, 4> kZonePlacement{{"middle", "leftOfNotch", "rightOfNotch", "bothSides"}};

enum class HoverScreenChoice { every, notchOnly, chosen };
inline constexpr RawNames<HoverScreenChoice, 3> kHoverScreenChoice{{"every", "notchOnly", "chosen"}};

enum class ClipCategory { all, link, color, image, svg, icon, video, file, text };
inline constexpr RawNames<ClipCategory, 9> kClipCategory{
    {"all", "link", "color", "image", "svg", "icon", "video", "file", "text"}};

struct CuttingBoardMat {
    double red = 0.078;
    double green = 0.271;
    double blue = 0.235;
    double gridIntensity = 0.35;
    static CuttingBoardMat standard() { return {}; }
    bool operator==(const CuttingBoardMat&) const = default;
    nlohmann::json toJson() const;
    // Exactly the four keys, each a number.
    static std::optional<CuttingBoardMat> fromJson(const nlohmann::json& json);
};

// Where the program runs from, and whether it may replace itself there.
struct AppPlace {
    enum class Kind { elsewhere, applications, diskImage, downloadedCopy } kind = Kind::elsewhere;
    std::string folder; // the folder words of `elsewhere`
    std::string text() const;
};

struct AppLocationPolicy {
    static AppPlace place(std::string_view bundlePath, std::string_view homeDirectory, bool isTranslocated,
                          bool isOnReadOnlyVolume);
    static bool canSelfUpdate(const AppPlace& place);
};

}
