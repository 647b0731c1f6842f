#pragma once
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace morvel::testing {

// The path of the mapping (from /proc/self/maps) that holds `address`: empty for anonymous memory
// (the heap), "... (deleted)" for a file without a name, "not mapped" for none.
inline std::string mappingOf(const void* address)
{
    std::ifstream maps("/proc/self/maps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) == 2 && at >= from && at < to) {
            const auto path = line.find('/');
            return path == std::string::npos ? std::string() : line.substr(path);
        }
    }
    return "not mapped";
}

// Whether `address` is in the mapped pages of a file without a name.
inline bool inUnnamedFile(const void* address) { return mappingOf(address).ends_with(" (deleted)"); }

}
