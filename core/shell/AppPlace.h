#pragma once
#include <string>

namespace morvel {

// Where the application runs from, as far as updating and moving it are concerned.
struct AppPlace {
    enum class Case { elsewhere, applications, diskImage, downloadedCopy };
    Case kind = Case::elsewhere;
    std::string folder;  // elsewhere only: the words for the containing folder

    static AppPlace elsewhere(std::string folder) { return {Case::elsewhere, std::move(folder)}; }
    static AppPlace applications() { return {Case::applications, {}}; }
    static AppPlace diskImage() { return {Case::diskImage, {}}; }
    static AppPlace downloadedCopy() { return {Case::downloadedCopy, {}}; }
    bool operator==(const AppPlace&) const = default;
};

}
