#pragma once
#include "core/base/NamedEnum.h"

#include <string>

namespace morvel {

// Where the application runs from, as far as updating and moving it are concerned.
struct AppPlace {
    enum class Case { elsewhere, applications, diskImage };
    Case kind = Case::elsewhere;
    std::string folder;  // elsewhere only: the words for the containing folder

    static AppPlace elsewhere(std::string folder) { return {Case::elsewhere, std::move(folder)}; }
    static AppPlace applications() { return {Case::applications, {}}; }
    static AppPlace diskImage() { return {Case::diskImage, {}}; }
    bool operator==(const AppPlace&) const = default;
};

// The case names, as log lines print them.
inline constexpr EnumNames<AppPlace::Case, 3> appPlaceCaseNames{{
    {AppPlace::Case::elsewhere, "elsewhere"},
    {AppPlace::Case::applications, "applications"},
    {AppPlace::Case::diskImage, "diskImage"},
}};

}
