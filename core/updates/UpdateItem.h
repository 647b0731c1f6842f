#pragma once
#include <cstdint>
#include <string>

namespace morvel {

// One release offered by the update feed.
struct UpdateItem {
    std::string version;  // the display version, e.g. "1.4.2"
    long long build = 0;  // the build number, rising with every release
    std::string date;     // "yyyy-MM-dd"
    std::string url;      // https address of the release archive
    std::int64_t length = 0;
    std::string sha256;  // 64 lower-case hex digits

    bool operator==(const UpdateItem&) const = default;
};

}
