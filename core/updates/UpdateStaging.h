#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// The folder an update of a user-local install works in, beside the install: the download and
// what it unpacks to, and after the swap the earlier release. The update removes it when it ends;
// one cut short (the program killed, the machine off) leaves it behind.
struct UpdateStaging {
    // The folder's name: this and six letters or digits.
    static constexpr std::string_view prefix = ".morvel-update-";
    static constexpr std::string_view download = "release.tar.gz";
    static constexpr std::string_view unpacked = "unpacked";

    // Whether the entry `name`, a folder holding `entries`, is what an earlier update left: the
    // folder's name, and nothing in it but the download and the unpacked folder.
    static bool isLeftover(std::string_view name, const std::vector<std::string>& entries);
};

}
