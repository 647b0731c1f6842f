#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/secrets/GitleaksConfig.h"
#include "core/secrets/GitleaksMatcher.h"
#include "core/secrets/GitleaksRulesJson.h"

using namespace morvel;

// The embedded rule set must decode whole: a set that fails to decode silently finds nothing.
TEST(GitleaksRuleSetTest, EmbeddedSetDecodesWithThePublishedCounts)
{
    const auto config = GitleaksConfig::decode(gitleaksRulesJson());
    ASSERT_TRUE(config.has_value());
    const auto& rules = config->rules;
    ASSERT_EQ(rules.size(), 221u);

    std::size_t keywords = 0, entropies = 0, secretGroups = 0, rulesWithAllowlists = 0, allowlists = 0,
                allowlistRegexes = 0;
    std::set<std::string> distinct;
    for (const auto& rule : rules) {
        EXPECT_FALSE(rule.keywords.empty()) << rule.id;
        keywords += rule.keywords.size();
        distinct.insert(rule.keywords.begin(), rule.keywords.end());
        entropies += rule.entropy.has_value();
        secretGroups += rule.secretGroup.has_value();
        rulesWithAllowlists += !rule.allowlists.empty();
        allowlists += rule.allowlists.size();
        for (const auto& allowlist : rule.allowlists)
            allowlistRegexes += allowlist.regexes.size();
    }
    EXPECT_EQ(keywords, 290u);
    EXPECT_EQ(distinct.size(), 244u);
    EXPECT_EQ(entropies, 130u);
    EXPECT_EQ(secretGroups, 1u);
    EXPECT_EQ(rulesWithAllowlists, 7u);
    EXPECT_EQ(allowlists, 10u);
    EXPECT_EQ(allowlistRegexes, 33u);
    EXPECT_TRUE(std::is_sorted(rules.begin(), rules.end(), [](const auto& a, const auto& b) { return a.id < b.id; }));

    const auto& global = config->globalAllowlist;
    EXPECT_EQ(global.target, GitleaksConfig::Allowlist::Target::secret);
    EXPECT_FALSE(global.requireAll);
    EXPECT_EQ(global.regexes.size(), 13u);
    EXPECT_EQ(global.stopwords.size(), 2u);
}

// The application compiles each pattern when a text first reaches it, where a refusal could only be
// logged: every one is proved to compile here instead.
TEST(GitleaksRuleSetTest, EveryPatternCompiles)
{
    const auto compiled = GitleaksMatcher::build(gitleaksRulesJson());
    for (const auto& refusal : compiled.refused)
        ADD_FAILURE() << refusal.where << ": " << refusal.reason;
    std::size_t leads = 0;
    for (const auto& rule : compiled.rules)
        leads += rule.lead.has_value();
    for (const auto* loaded : {&compiled, &GitleaksMatcher::loaded()}) {
        EXPECT_EQ(loaded->rules.size(), 221u);
        EXPECT_EQ(loaded->keywordIndex.keywords().size(), 244u);
        EXPECT_EQ(loaded->globalAllowlist.regexes.size(), 1u);  // the 13 patterns as one alternation
    }
    // Each rule's search without its opening runs compiles too, or it would run without one.
    const auto& lazy = GitleaksMatcher::loaded().rules;
    EXPECT_EQ(std::count_if(lazy.begin(), lazy.end(), [](const auto& rule) { return rule.lead.has_value(); }),
              static_cast<std::ptrdiff_t>(leads));
}
