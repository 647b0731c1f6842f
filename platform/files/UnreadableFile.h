#pragma once
#include <QString>

namespace morvel {

// A file of ours that cannot be read is kept beside where it was, never overwritten.
struct UnreadableFile {
    // "<path>.unreadable-<UTC time>", the time to the second (as 20261214T181500Z).
    static QString asidePath(const QString& path);
};

}
