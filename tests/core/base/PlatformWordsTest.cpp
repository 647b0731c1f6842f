/*
 * Scans the project's own C++ and QML sources for string literals that use words belonging to
 * another platform. Each table entry becomes a regular expression, the quoted texts of every
 * source line are pulled out, and each text is searched with every expression. A second test pins
 * down what those expressions match, since the scan relies on them.
 */
#include "core/base/PlatformWords.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace morvel {
namespace {

namespace fs = std::filesystem;

// The pattern of a word of the table inside a text.
std::regex pattern(const PlatformWord& word)
{
    // A unit counts only after a digit or a placeholder such as %1, so "60 pt" matches and "pt"
    // alone does not. The word goes into the expression unescaped, so a unit must not contain
    // regex signs.
    if (word.unit)
        return std::regex("(\\d|%\\d)\\s?" + std::string(word.elsewhere) + "\\b");
    std::string escaped;
    for (char c : word.elsewhere) {
        // Signs with a meaning in regular expressions must be taken literally; otherwise a dot in
        // a word would match any character.
        if (std::string_view(".,()[]{}*+?^$|\\").find(c) != std::string_view::npos)
            escaped += '\\';
        escaped += c;
    }
    // A symbol (a key's sign) is one wherever it stands.
    if (static_cast<unsigned char>(word.elsewhere.front()) >= 0x80)
        return std::regex(escaped);
    // The neighbours are spelled out because \b would fail next to a word that begins or ends in
    // punctuation. Letters, digits and underscores count as part of a word, so identifiers do not
    // match.
    return std::regex("(^|[^A-Za-z0-9_])" + escaped + "([^A-Za-z0-9_]|$)");
}

// The string literals of a line of C++ or QML that is not a comment or an include.
std::vector<std::string> literals(const std::string& line)
{
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line.compare(first, 2, "//") == 0 || line.compare(first, 8, "#include") == 0)
        return {};
    // An escaped character is taken as a pair, so \" does not end the literal. The line f("a\"b",
    // "c") gives two texts.
    static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), literal); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}

TEST(PlatformWordsTest, NoTextUsesAWordThatIsFalseHere)
{
    // Texts that name other things: other programs, and the user agent link previews are fetched as.
    const std::vector<std::string> otherThings = {"core/base/PlatformWords.h", "core/hover/NotchApps.cpp",
                                                  "app/store/enrichment/LinkPreviewFetcher.h"};
    // Kept in the order of the table, because the index of a match is used to look up both words
    // for the message.
    std::vector<std::regex> patterns;
    for (const PlatformWord& word : PlatformWords::table)
        patterns.push_back(pattern(word));
    const fs::path root(MORVEL_SOURCE_DIR);
    int read = 0;
    for (const char* folder : {"app", "core"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".qml"))
                continue;
            // Relative paths with forward slashes, the form in which the exceptions are written.
            const std::string name = entry.path().lexically_relative(root).generic_string();
            if (std::find(otherThings.begin(), otherThings.end(), name) != otherThings.end())
                continue;
            ++read;
            std::ifstream file(entry.path());
            std::string line;
            for (int number = 1; std::getline(file, line); ++number) {
                for (const std::string& text : literals(line)) {
                    for (std::size_t i = 0; i < patterns.size(); ++i) {
                        if (!std::regex_search(text, patterns[i]))
                            continue;
                        ADD_FAILURE() << name << ':' << number << ": \"" << text << "\" says \""
                                      << PlatformWords::table[i].elsewhere << "\": on Linux, \""
                                      << PlatformWords::table[i].here << '"';
                        // One report for each text is enough. The failure does not end the test,
                        // so a single run lists every text that needs changing.
                        break;
                    }
                }
            }
        }
    }
    // With no files read, the loops would find nothing to object to and the test would pass, so a
    // plausible number of sources is required.
    EXPECT_GT(read, 100) << "the sources were not found under " << root;
}

// The patterns find the words where a text says them, and only there.
TEST(PlatformWordsTest, WordsAreFoundWhole)
{
    // Every text is tried against the whole table, so a new table word that occurs in one of the
    // false texts makes this test fail.
    struct Case {
        const char* text;
        bool found;
    } cases[] = {
        {"Hover the notch to open it.", true},
        {"60 pt wide", true},
        {"%1 pt", true},
        {"Open System Settings", true},
        {"notchHoverWidth", false},
        {"leftOfNotch", false},
        {"pt", false},
        {"Macintosh HD", false},
        {"Script", false},
        {"the top of the screen", false},
        {"Press \u2318V", true},
    };
    std::vector<std::regex> patterns;
    for (const PlatformWord& word : PlatformWords::table)
        patterns.push_back(pattern(word));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A temporary string is fine here because only a yes or no is asked for; match results
        // would point into it after it is gone.
        const bool found = std::any_of(patterns.begin(), patterns.end(),
                                       [&](const std::regex& p) { return std::regex_search(std::string(c.text), p); });
        EXPECT_EQ(found, c.found);
    }
}

}
}
