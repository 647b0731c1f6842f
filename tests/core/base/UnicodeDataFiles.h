#pragma once

// Readers for Unicode's own conformance files (Debian package unicode-data).

#include "core/base/UnicodeText.h"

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
    icu::UnicodeString text;
    std::istringstream in(hex);
    std::string word;
    while (in >> word)
        text.append(static_cast<UChar32>(std::stoul(word, nullptr, 16)));
    return UnicodeText::toUtf8(text);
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
