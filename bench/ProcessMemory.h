#pragma once
#include <fstream>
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

}
