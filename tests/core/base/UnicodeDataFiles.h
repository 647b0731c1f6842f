#pragma once

// Readers for Unicode's own conformance files (Debian package unicode-data).

#include <cstdio>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace morvel::testing {

inline const char* graphemeBreakTestFile = "/usr/share/unicode/auxiliary/GraphemeBreakTest.txt";
inline const char* normalizationTestFile = "/usr/share/unicode/NormalizationTest.txt.bz2";

// "0044 0307" -> UTF-8.
inline std::string utf8FromHex(const std::string& hex)
{
    std::string out;
    std::istringstream in(hex);
    std::string word;
    while (in >> word) {
        const auto c = static_cast<uint32_t>(std::stoul(word, nullptr, 16));
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Calls `line` for every data line (comments stripped) of a file, decompressing .bz2 with bzcat.
// Returns false when the file cannot be read.
inline bool forEachDataLine(const std::string& path, const std::function<void(const std::string&)>& line)
{
    const bool compressed = path.size() > 4 && path.compare(path.size() - 4, 4, ".bz2") == 0;
    FILE* file = compressed ? popen(("bzcat '" + path + "'").c_str(), "r") : std::fopen(path.c_str(), "r");
    if (!file)
        return false;
    std::string current;
    std::size_t lines = 0;
    for (int c = std::fgetc(file);; c = std::fgetc(file)) {
        if (c == EOF || c == '\n') {
            const std::string data = current.substr(0, current.find('#'));
            if (data.find_first_not_of(" \t") != std::string::npos && data[0] != '@') {
                line(data);
                ++lines;
            }
            current.clear();
            if (c == EOF)
                break;
        } else {
            current += static_cast<char>(c);
        }
    }
    compressed ? pclose(file) : std::fclose(file);
    return lines > 0;
}

// The five columns of a NormalizationTest.txt line, as UTF-8.
inline std::vector<std::string> normalizationColumns(const std::string& line)
{
    std::vector<std::string> columns;
    std::istringstream in(line);
    std::string field;
    while (columns.size() < 5 && std::getline(in, field, ';'))
        columns.push_back(utf8FromHex(field));
    return columns;
}

}
