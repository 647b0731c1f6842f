/*
 * Walks the folder tree and adds up its regular files, passing over subfolders it has no
 * permission to read.
 */
#include "platform/files/DiskUsage.h"

#include <filesystem>
#include <sys/stat.h>

namespace morvel {

std::int64_t DiskUsage::allocatedBytes(const QString& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::recursive_directory_iterator it(folder.toStdString(), fs::directory_options::skip_permission_denied, error);
    if (error)
        return 0;
    std::int64_t total = 0;
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error)
            break;
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        // st_blocks counts units of 512 bytes whatever the file system's block size: a one-byte
        // file holding 8 blocks adds 4096.
        total += info.st_blocks > 0 ? static_cast<std::int64_t>(info.st_blocks) * 512 : info.st_size;
    }
    return total;
}

}
