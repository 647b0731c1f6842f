#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/base/Regex.h"
#include "core/base/UnicodeText.h"
#include "core/secrets/GitleaksConfig.h"
#include "core/secrets/GitleaksRulesJson.h"
#include "core/secrets/GoPattern.h"
#include "core/secrets/ProbedPattern.h"

using namespace morvel;

namespace {

std::vector<RegexMatch> plainMatches(const Regex& regex, const icu::UnicodeString& text)
{
    return regex.allMatches(text);
}

std::vector<RegexMatch> probedMatches(const ProbedPattern& pattern, const icu::UnicodeString& text)
{
    std::vector<RegexMatch> matches;
    ProbedPattern::Search search(pattern, text);
    for (int32_t from = 0; from <= text.length();) {
        auto match = search.firstMatch(from);
        if (!match)
            break;
        from = match->range().length() > 0 ? match->range().end : match->range().end + 1;
        matches.push_back(std::move(*match));
    }
    return matches;
}

// Assignments to names made of every rule's keywords, with values of several shapes, between
// lines of the rule file, emoji and accented letters (which take two code units or fold).
std::string sampleText()
{
    std::ifstream in(MORVEL_SOURCE_DIR "/resources/gitleaks/gitleaks.toml", std::ios::binary);
    const std::string ruleFile{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto config = GitleaksConfig::decode(gitleaksRulesJson());
    std::mt19937 random(7);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    auto value = [&](std::size_t length) {
        std::string v;
        for (std::size_t i = 0; i < length; ++i)
            v += alphabet[random() % alphabet.size()];
        return v;
    };
    const char* separators[] = {" = \"", ": '", "=", " := ", "\u00e9=", "\U0001F600_KEY="};
    std::string text = ruleFile.substr(0, 4000);
    std::size_t n = 0;
    for (const auto& rule : config->rules) {
        for (const auto& keyword : {rule.keywords.front(), rule.keywords.back()}) {
            const std::string sep = separators[n++ % std::size(separators)];
            text += "\U0001F600" + keyword + "_secret" + sep + value(8 + n % 60) + "\"\n";
            text += "x." + UnicodeText::uppercased(keyword) + sep + value(32) + " " + keyword + "\n";
        }
    }
    return text;
}

}

TEST(ProbedPatternTest, FindsExactlyTheMatchesOfThePlainSearch)
{
    const auto config = GitleaksConfig::decode(gitleaksRulesJson());
    ASSERT_TRUE(config.has_value());
    const icu::UnicodeString text = UnicodeText::toUnicode(sampleText());
    std::size_t probedRules = 0, matches = 0;
    for (const auto& rule : config->rules) {
        const auto probed = ProbedPattern::forPattern(rule.regex);
        if (!probed)
            continue;
        ++probedRules;
        SCOPED_TRACE(rule.id);
        const auto plain = plainMatches(*Regex::compile(GoPattern::asIcu(rule.regex)), text);
        matches += plain.size();
        EXPECT_EQ(probedMatches(*probed, text), plain);
    }
    // Both shapes occur in the rule set.
    EXPECT_TRUE(ProbedPattern::forPattern(std::find_if(config->rules.begin(), config->rules.end(), [](auto& r) {
                                              return r.id == "adafruit-api-key";
                                          })->regex));
    EXPECT_TRUE(ProbedPattern::forPattern(std::find_if(config->rules.begin(), config->rules.end(), [](auto& r) {
                                              return r.id == "sumologic-access-id";
                                          })->regex));
    EXPECT_GT(probedRules, 0u);
    EXPECT_GT(matches, probedRules);  // the text gives the patterns something to find
}

TEST(ProbedPatternTest, OtherShapesAreSearchedAsWritten)
{
    const char* patterns[] = {
        "(?i)CLOJARS_[a-z0-9]{60}",
        "[\\w.-]{0,50}?(?:key)",      // no case-insensitive scope
        "(?i)[\\w.-]{0,50}?key",      // no group
        "(?i)[\\w.-]{0,50}?(?:key",   // the group does not close
        "(?i)[\\w.-]{0,60}?(?:key)",  // a longer prefix
        // an alternative that does without the group
        "(?i)[\\w.-]{0,50}?(?:key)=x|ATATT3",
        "[\\w.-]{0,50}?(?i:[\\w.-]{0,50}?(?:key)=x|ATATT3)",
    };
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        EXPECT_FALSE(ProbedPattern::forPattern(pattern).has_value());
    }
}
