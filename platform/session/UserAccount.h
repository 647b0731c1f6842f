#pragma once
#include <optional>
#include <string>

namespace morvel {

// The user this process runs as.
struct UserAccount {
    // The full name from the account's comment field (its first comma-separated part); none when
    // it is empty or the account cannot be read.
    static std::optional<std::string> fullName();
};

}
