/*
 * Decides whether a path names a plain file, a folder or something else, and opens only plain
 * files. kindOf() and open() share one test, fed from the path in the first and from the open
 * descriptor in the second.
 */
#include "platform/files/RegularFile.h"

#include <QFile>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace morvel {

namespace {

// The kernel's own file systems, whose entries describe the system rather than hold data.
bool isKernelFileSystem(const struct statfs& system)
{
    switch (static_cast<unsigned long>(system.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC:
    case PSTOREFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

RegularFile::Kind kindOf(const struct stat& info, const struct statfs& system)
{
    // Asked first, because many entries of /proc and /sys call themselves regular files or
    // folders.
    if (isKernelFileSystem(system))
        return RegularFile::Kind::other;
    if (S_ISREG(info.st_mode))
        return RegularFile::Kind::file;
    if (S_ISDIR(info.st_mode))
        return RegularFile::Kind::folder;
    return RegularFile::Kind::other;
}

}

RegularFile::Kind RegularFile::kindOf(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    struct statfs system {};
    if (name.isEmpty() || ::stat(name.constData(), &info) != 0 || ::statfs(name.constData(), &system) != 0)
        return Kind::other;
    return morvel::kindOf(info, system);
}

bool RegularFile::open(QFile& file, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return false;
    // Without blocking: opening a named pipe for reading would wait for a writer.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat info {};
    struct statfs system {};
    // Tested on the descriptor, so the answer is about the very file opened, even if the path is
    // replaced meanwhile.
    const bool regular = ::fstat(descriptor, &info) == 0 && ::fstatfs(descriptor, &system) == 0
                         && morvel::kindOf(info, system) == Kind::file;
    // Anything not regular gets -1 and so takes the same closing path as a failed call. O_NONBLOCK
    // was needed only for the opening and is cleared before the QFile takes over.
    const int flags = regular ? ::fcntl(descriptor, F_GETFL) : -1;
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
}

}
