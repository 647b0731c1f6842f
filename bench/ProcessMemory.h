#pragma once
#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

namespace morvel {

// A field of one of this process's /proc files ("/proc/self/status": "VmRSS", "VmHWM";
// "/proc/self/smaps_rollup": "Anonymous"), in kB; 0 when it is not there.
inline long long processKilobytes(const char* file, std::string_view field)
{
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.size() > field.size() && line.starts_with(field) && line[field.size()] == ':')
            return std::stoll(line.substr(field.size() + 1));
    return 0;
}

// The resident kilobytes of the files mapped from `/proc/self/smaps` whose path holds any of
// `names` (as "libLLVM" for the code of Mesa's software OpenGL).
inline long long mappedFileKilobytes(std::initializer_list<std::string_view> names)
{
    std::ifstream in("/proc/self/smaps");
    long long total = 0;
    bool counted = false;
    for (std::string line; std::getline(in, line);) {
        // A mapping's line: "start-end perms offset dev inode [path]"; its fields follow as "Name: value".
        const std::size_t space = line.find(' ');
        if (space != std::string::npos && space > 0 && line[space - 1] != ':') {
            const std::size_t path = line.find('/');
            counted = path != std::string::npos && std::any_of(names.begin(), names.end(), [&](std::string_view name) {
                          return line.find(name, path) != std::string::npos;
                      });
        } else if (counted && line.starts_with("Rss:")) {
            total += std::stoll(line.substr(4));
        }
    }
    return total;
}

}
