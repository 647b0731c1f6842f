#pragma once
#include <QString>
#include <cstdint>

namespace morvel {

struct DiskUsage {
    // The space the regular files under the folder take on disk (allocated blocks, else the
    // length); links are not followed. 0 when the folder cannot be read.
    static std::int64_t allocatedBytes(const QString& folder);
};

}
