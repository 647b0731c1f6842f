// The matcher against a reference with the rule set's own meaning: the same rules read by Go's
// regexp package (tests/core/secrets/oracle), the linear-time engine they are written for, with
// Go's lower-casing. RE2 shares that meaning but not its code, and neither the reference nor RE2
// backtracks, so long texts take no longer there than here.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/secrets/GitleaksMatcher.h"
#include "tests/core/secrets/MachineMadeTexts.h"
#include "tests/core/secrets/SlowRuleTexts.h"

using namespace morvel;

namespace {

const char* const rulesPath = MORVEL_SOURCE_DIR "/resources/gitleaks/gitleaks.json";

// The rules the detector asks for: all but the generic one.
std::optional<std::string> ours(const std::string& text)
{
    return GitleaksMatcher::firstFinding(text, [](const std::string& id) { return id != "generic-api-key"; });
}

// The reference's first finding for each text, with the same rule left out.
std::vector<std::optional<std::string>> reference(const std::vector<std::string>& texts)
{
    char inputPath[] = "/tmp/morvel-oracle-XXXXXX";
    const int fd = mkstemp(inputPath);
    if (fd < 0) {
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    close(fd);
    {
        std::ofstream input(inputPath, std::ios::binary);
        for (const auto& text : texts)
            input << text.size() << '\n' << text;
    }
    // Appended piece by piece: GCC 12 warns falsely (-Warray-bounds) on a chain of string + literal.
    std::string command(MORVEL_GITLEAKS_ORACLE);
    command.append(" '").append(rulesPath).append("' generic-api-key < '").append(inputPath).append("'");
    std::vector<std::optional<std::string>> answers;
    if (FILE* out = popen(command.c_str(), "r")) {
        std::string line;
        for (int c; (c = std::fgetc(out)) != EOF;) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            answers.push_back(line.empty() ? std::nullopt : std::optional(line));
            line.clear();
        }
        EXPECT_EQ(pclose(out), 0) << command;
    }
    std::filesystem::remove(inputPath);
    EXPECT_EQ(answers.size(), texts.size()) << command;
    answers.resize(texts.size());
    return answers;
}

}

TEST(GitleaksReferenceTest, FiveClassesMeanWhatTheRuleSetMeans)
{
    const std::string hex64 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    const std::string airtableToken = "patABCDEFGHIJKLMN." + hex64;
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> rule;
    };
    const std::vector<Case> cases = {
        // "." refuses only a line feed: a carriage return, tabs of lines and Unicode line ends are taken.
        {"dot takes every line end but LF", "<add key=\"Password\" value=\"hunter\r\v\f\u0085\u2028\u2029hunter\" />",
         "nuget-config-password"},
        // [[:alnum:]] is ASCII.
        {"alnum control", "airtable " + airtableToken, "airtable-personnal-access-token"},
        {"alnum refuses a non-ASCII letter", "airtable patÄBCDEFGHIJKLMN." + hex64, std::nullopt},
        // Case-insensitive matching folds one character to one: "ß" is not "ss".
        {"folding control", "password hint\npassword = \"abc1def2gh\"", "hashicorp-tf-password"},
        {"sharp s is not ss", "password hint\npa\u00dfword = \"abc1def2gh\"", std::nullopt},
        // The keyword filter lowers "İ" to "i", one character: "AİRTABLE" holds the keyword "airtable".
        {"dotted capital I lowers to i", "A\u0130RTABLE " + airtableToken, "airtable-personnal-access-token"},
        // "$" without (?m) is the text's very end, not before a final line end (a line separator here,
        // which \s does not take).
        {"dollar control", "adafruit_key = 0123456789abcdef0123456789abcdef", "adafruit-api-key"},
        {"dollar is not before a final line end", "adafruit_key = 0123456789abcdef0123456789abcdef\u2028",
         std::nullopt},
    };
    std::vector<std::string> texts;
    for (const auto& c : cases)
        texts.push_back(c.text);
    const auto answers = reference(texts);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(ours(cases[i].text), cases[i].rule);
        EXPECT_EQ(answers[i], cases[i].rule);
    }
}

TEST(GitleaksReferenceTest, LongTextsGetTheReferencesAnswers)
{
    // The texts a backtracking engine took minutes over, a finding at the end of one of them, the
    // texts programs make (on which one automaton of all the rules took a minute), one of them with
    // an assignment the rules find, and the rule file itself, dense with keywords.
    auto named = morvel::testing::slowRuleTexts(100000);
    named.emplace_back("curl with a header at the end", morvel::testing::repeatedTo("curl ", 100000)
                                                            + "-H \"Authorization: Bearer Zm9vYmFyYmF6cXV4MTIz\"");
    for (auto& [name, text] : morvel::testing::machineMadeTexts(100000)) {
        named.emplace_back(name, text);
        if (name == "base64")
            named.emplace_back("base64 then an assignment", text + "\nsumo_access_id = \"suA1b2C3d4E5f6\"\n");
    }
    std::ifstream rules(MORVEL_SOURCE_DIR "/resources/gitleaks/gitleaks.toml", std::ios::binary);
    named.emplace_back("the rule file", std::string(std::istreambuf_iterator<char>(rules), {}));
    std::vector<std::string> texts;
    for (const auto& [name, text] : named)
        texts.push_back(text);
    const auto answers = reference(texts);
    for (std::size_t i = 0; i < named.size(); ++i) {
        SCOPED_TRACE(named[i].first);
        EXPECT_EQ(ours(texts[i]), answers[i]);
    }
}
