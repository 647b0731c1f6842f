#pragma once
#include <QString>

class QFile;

namespace morvel {

// Files named from outside (a copied file list), looked at and read without waiting on anyone.
// Only what a disk holds counts, links followed: a named pipe would hold its reader until some
// program writes into it, a device or a socket is no file, and the files of the kernel's own file
// systems (/proc, /sys) are not the user's (/proc/self/mem reads as nothing).
struct RegularFile {
    enum class Kind { file, folder, other };

    // What the path names once its links are followed; `other` for what cannot be looked at.
    static Kind kindOf(const QString& path);
    // Opens a regular file for reading, or fails (false) at once for anything else.
    static bool open(QFile& file, const QString& path);
};

}
