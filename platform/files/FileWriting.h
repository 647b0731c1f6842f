#pragma once
#include <QByteArrayView>
#include <optional>
#include <string>

class QFileDevice;

namespace morvel {

// Writing a whole buffer into a file and saying why it failed. A write the disk cuts short reports
// no error of its own (its reason would read "Unknown error"): the rest is written again until the
// system says why it stops, and a full disk is told in those words.
struct FileWriting {
    // Nothing when every byte went into the open file; else why not. Open the file unbuffered: a
    // short write into Qt's buffer shows only at its flush, which loses the reason.
    static std::optional<std::string> writeAll(QFileDevice& file, QByteArrayView bytes);
    // Why the last write into the file failed, as the user reads it.
    static std::string reason(const QFileDevice& file);
};

}
