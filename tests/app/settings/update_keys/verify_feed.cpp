// Verifies a feed against its detached signature with the keys this build was configured with, as
// the update checker does. Exit status: 0 when one of them signed it, 1 when none did, 2 when no
// key was built in or a file cannot be read.
//   verify_feed <feed> <signature>
#include "core/updates/FeedSignature.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

std::optional<std::string> contents(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}

int main(int argc, char** argv)
{
    const std::vector<std::string> keys = morvel::FeedSignature::decodeKeys(MORVEL_UPDATE_PUBLIC_KEYS);
    const auto feed = argc == 3 ? contents(argv[1]) : std::nullopt;
    const auto signature = argc == 3 ? contents(argv[2]) : std::nullopt;
    if (keys.empty() || !feed || !signature)
        return 2;
    return morvel::FeedSignature::verifyAny(*feed, *signature, keys) ? 0 : 1;
}
