#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "core/secrets/GitleaksMatcher.h"
#include "core/secrets/GitleaksRulesJson.h"

using namespace morvel;

namespace {

const GitleaksMatcher::Include all = [](const std::string&) { return true; };

std::optional<std::string> find(const GitleaksMatcher::Loaded& rules, std::string_view text,
                                const GitleaksMatcher::Include& include = all)
{
    return GitleaksMatcher::firstFinding(text, include, rules);
}

// A rule set of one rule, whose JSON object members come after "id" and "keywords".
GitleaksMatcher::Loaded oneRule(const std::string& members, const std::string& global = "")
{
    const std::string globalAllowlist =
        global.empty() ? R"({"target":"secret","requireAll":false,"regexes":[],"stopwords":[]})" : global;
    return GitleaksMatcher::build(R"({"rules":[{"id":"r","keywords":["tok"],)" + members + R"(}],"globalAllowlist":)"
                                  + globalAllowlist + "}");
}

// Assignments of each of the rule's keywords to secrets shaped as the rule set's own examples are:
// letters and digits of the lengths the rules ask for, hex, an id with hyphens.
std::string assignmentsOf(const GitleaksMatcher::CompiledRule& rule)
{
    const std::string mixed = "Zq3xR8vN2mK7pL4wT9yB6cF1hJ5dG0sAaBcDeFgHiJkLmNoPqRsTuVwXyZ0a1b2c3d4e5f6g7";
    std::vector<std::string> secrets = {"8f14e45fceea167a5a36dedd4bea2543aa5b7c1d",
                                        "a1b2c3d4-e5f6-7a8b-9c0d-e1f2a3b4c5d6", "00" + mixed.substr(0, 40)};
    for (const std::size_t length : {16, 20, 24, 25, 30, 32, 36, 40, 43, 45, 50, 64})
        secrets.push_back(mixed.substr(0, length));
    std::string text = "settings for the service\n";
    for (const auto& keyword : rule.keywords) {
        for (const auto& secret : secrets) {
            text += "app." + keyword + "_api_key = \"" + secret + "\"\n";
            text += "  \u017F\u017F" + keyword + "Token: " + secret + ";\n";
            text += "export " + keyword + "=" + secret + "\n";
        }
    }
    return text;
}

// What a small set with a broken rule and a broken global allowlist finds, compiled either way.
void expectRuleOrderKeywordsAndInclude(const GitleaksMatcher::Loaded& rules)
{
    std::vector<std::string> asked;
    auto recording = [&](const std::string& id) {
        asked.push_back(id);
        return true;
    };
    EXPECT_EQ(find(rules, "x GAMMA1 alpha2", recording), "a");  // the earlier rule wins
    EXPECT_EQ(asked, (std::vector<std::string>{"a"}));
    EXPECT_EQ(find(rules, "GAMMA1 beta"), "c");
    EXPECT_EQ(find(rules, "GAMMA1", [](const std::string& id) { return id != "c"; }), std::nullopt);
    EXPECT_EQ(find(rules, "123"), std::nullopt);  // keywords absent: "d" not tried
    EXPECT_EQ(find(rules, "ALPHA 123"), "d");     // keywords match the lower-cased text
    EXPECT_EQ(find(rules, "nokeyword"), "e");     // no keywords: always tried
    EXPECT_EQ(find(rules, ""), std::nullopt);
}

}

TEST(GitleaksMatcherTest, ShannonEntropyCountsScalarsOverUtf8Bytes)
{
    EXPECT_DOUBLE_EQ(GitleaksMatcher::shannonEntropy(""), 0);
    EXPECT_DOUBLE_EQ(GitleaksMatcher::shannonEntropy("aab"), 0.9182958340544896);
    EXPECT_DOUBLE_EQ(GitleaksMatcher::shannonEntropy("abcd"), 2);
    EXPECT_DOUBLE_EQ(GitleaksMatcher::shannonEntropy("\u00e9"), 0.5);
}

TEST(GitleaksMatcherTest, EntropyMustBeStrictlyAboveTheThreshold)
{
    // "tok=abcd" has secret "abcd", entropy exactly 2.
    struct Case {
        const char* entropy;
        bool found;
    } cases[] = {
        {R"("entropy":2,)", false},
        {R"("entropy":1.99,)", true},
        {R"("entropy":null,)", true},
        {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entropy);
        const auto rules = oneRule(std::string(c.entropy) + R"j("regex":"tok=(\\w+)","allowlists":[])j");
        EXPECT_EQ(find(rules, "tok=abcd").has_value(), c.found);
    }
    // A later match of the same rule with more entropy is still reported.
    EXPECT_TRUE(find(oneRule(R"j("entropy":1,"regex":"tok=(\\w+)","allowlists":[])j"), "tok=aaaa tok=abc"));
}

TEST(GitleaksMatcherTest, AllowlistRequireAllTruthTable)
{
    // Regex "^ab" tests the secret; stopword "cd" tests the lower-cased secret.
    struct Case {
        const char* regexes;
        const char* stopwords;
        bool requireAll;
        const char* secret;
        bool excused;
    };
    const Case cases[] = {
        {"[]", "[]", true, "abcd", true},    // nothing to test: requireAll excuses everything
        {"[]", "[]", false, "abcd", false},  // ... and any-of excuses nothing
        {R"(["^ab"])", R"(["cd"])", true, "abcd", true},
        {R"(["^ab"])", R"(["cd"])", true, "abxx", false},
        {R"(["^ab"])", R"(["cd"])", true, "xxcd", false},
        {R"(["^ab"])", R"(["cd"])", false, "abxx", true},
        {R"(["^ab"])", R"(["cd"])", false, "xxCD", true},  // stopwords match the lower-cased secret
        {R"(["^ab"])", R"(["cd"])", false, "xxxx", false},
        {R"(["^ab"])", "[]", true, "abzz", true},
        {"[]", R"(["cd"])", true, "zzcd", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.regexes) + " " + c.stopwords + (c.requireAll ? " all " : " any ") + c.secret);
        const std::string allowlist = std::string(R"({"target":"secret","requireAll":)")
                                      + (c.requireAll ? "true" : "false") + R"(,"regexes":)" + c.regexes
                                      + R"(,"stopwords":)" + c.stopwords + "}";
        const std::string text = std::string("tok=") + c.secret;
        // The same allowlist as the rule's own and as the global one.
        EXPECT_EQ(!find(oneRule(R"j("regex":"tok=(\\w+)","allowlists":[)j" + allowlist + "]"), text), c.excused);
        EXPECT_EQ(!find(oneRule(R"j("regex":"tok=(\\w+)","allowlists":[])j", allowlist), text), c.excused);
    }
}

TEST(GitleaksMatcherTest, AllowlistTargetsSecretMatchOrLine)
{
    // The line runs between line feeds; a carriage return stays in it.
    const std::string text = "one\r\ntwo\r\nx tok=abc y\r\nfour";
    struct Case {
        const char* target;
        const char* regex;
        bool excused;
    } cases[] = {
        {"secret", "^abc$", true}, {"secret", "tok", false},           {"match", "^tok=abc$", true},
        {"match", "y", false},     {"line", "^x tok=abc y\\r$", true}, {"line", "two", false},
        {"line", "\\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.regex);
        std::string regex;
        for (const char* p = c.regex; *p; ++p)
            regex += *p == '\\' ? "\\\\" : std::string(1, *p);
        const auto rules = oneRule(R"j("regex":"tok=(\\w+)","allowlists":[{"target":")j" + std::string(c.target)
                                   + R"(","requireAll":false,"regexes":[")" + regex + R"("],"stopwords":[]}])");
        EXPECT_EQ(!find(rules, text), c.excused);
    }
}

TEST(GitleaksMatcherTest, SecretGroupChoice)
{
    // The secret is tested by an allowlist that excuses exactly the text "S".
    const std::string excuseS =
        R"("allowlists":[{"target":"secret","requireAll":false,"regexes":["^S$"],"stopwords":[]}])";
    struct Case {
        const char* group;
        const char* regex;
        const char* text;
        bool excused;
    } cases[] = {
        {"", R"(tok(x)?(S)(T))", "tokST", true},  // first participating, non-empty group
        {"", R"(tok()(S))", "tokS", true},        // an empty group is passed over
        {"", R"(tokS)", "tokS", false},           // no group: the whole match
        {R"("secretGroup":2,)", R"(tok(S)(T))", "tokST", false},
        {R"("secretGroup":1,)", R"(tok(S)(T))", "tokST", true},
        {R"("secretGroup":3,)", R"(tok(S))", "tokS", false},      // beyond the groups: the whole match
        {R"("secretGroup":2,)", R"(tok(S)(x)?)", "tokS", false},  // group took no part: the whole match
        {R"("secretGroup":0,)", R"(tok(S)(T))", "tokST", true},   // 0 chooses as without a group
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group) + c.regex);
        const auto rules = oneRule(std::string(c.group) + R"("regex":")" + c.regex + R"(",)" + excuseS);
        EXPECT_EQ(!find(rules, c.text), c.excused);
    }
}

// Compiled at build, a pattern that does not compile is left out and listed; compiled on first
// use, it is kept and never holds. Either way the set finds the same.
TEST(GitleaksMatcherTest, RuleOrderKeywordsIncludeAndBrokenPatterns)
{
    const char* json = R"({"rules":[
        {"id":"a","regex":"alpha\\d","keywords":["alpha"],"allowlists":[]},
        {"id":"b","regex":"(unclosed","keywords":["beta"],"allowlists":[]},
        {"id":"c","regex":"(?i)gamma\\d","keywords":["gamma"],"allowlists":[]},
        {"id":"d","regex":"\\d\\d\\d","keywords":["alpha","gamma"],"allowlists":[]},
        {"id":"e","regex":"nokeyword","keywords":[],"allowlists":[]}
      ],"globalAllowlist":{"target":"secret","requireAll":false,"regexes":["(bad"],"stopwords":[]}})";
    for (const auto compile : {GitleaksMatcher::Compile::atBuild, GitleaksMatcher::Compile::onFirstUse}) {
        SCOPED_TRACE(compile == GitleaksMatcher::Compile::atBuild ? "at build" : "on first use");
        const auto rules = GitleaksMatcher::build(json, compile);
        if (compile == GitleaksMatcher::Compile::atBuild) {
            ASSERT_EQ(rules.rules.size(), 4u);  // "b" does not compile; the others keep their order
            EXPECT_TRUE(rules.globalAllowlist.regexes.empty());
            ASSERT_EQ(rules.refused.size(), 2u);
            EXPECT_EQ(rules.refused[0].where, "b");
            EXPECT_EQ(rules.refused[1].where, "global allowlist");
            EXPECT_FALSE(rules.refused[0].reason.empty());
        } else {
            ASSERT_EQ(rules.rules.size(), 5u);
            EXPECT_TRUE(rules.refused.empty());
            EXPECT_EQ(find(rules, "beta (unclosed"), std::nullopt);
        }
        expectRuleOrderKeywordsAndInclude(rules);
    }
}

TEST(GitleaksMatcherTest, PatternsMeanWhatTheyMeanInGo)
{
    // \w \d \s \b are ASCII in Go; case-insensitive classes fold as Go folds them.
    struct Case {
        const char* regex;
        const char* text;
        bool found;
    } cases[] = {
        {R"(\\b(tok[0-9]{4})\\b)", "\u00e9tok1234", true},  // "é" is no word character
        {R"(\\b(tok[0-9]{4})\\b)", "xtok1234", false},
        {R"(\\b(tok[0-9]{4})\\b)", "tok1234\u00e9", true},
        {R"(tok\\B[0-9]{4})", "tok1234", true},
        {R"(tok=(\\w{6}))", "tok=abcd\u00e9f", false},
        {R"(tok=(\\w{6}))", "tok=abcd_f", true},
        {R"(tok=([\\w.-]{6}))", "tok=ab-\u00e9.f", false},
        {R"(tok=([\\w-.]{6}))", "tok=ab-c.f", true},  // a hyphen after \\w is a hyphen
        {R"(tok=([^\\w-]{2}))", "tok=\u00e9\u00e9", true},
        {R"(tok=(\\d{4}))", "tok=\u0661\u0662\u0663\u0664", false},  // Arabic-Indic digits
        {R"(tok=(\\D{2}))", "tok=\u0661\u0662", true},
        {R"(tok\\s*=\\s*(x))", "tok\u00a0=\u00a0x", false},  // a no-break space is no white space
        {R"(tok\\s*=\\s*(x))", "tok \t=\r\nx", true},
        {R"(tok=(\\S{2}))", "tok=\u00a0\u00a0", true},
        {R"((?i)tok=(\\w{3}))", "TOK=\u017f\u017fK", true},  // "ſ" folds to "s", as in Go
        {R"(tok=(\\w{3}))", "tok=\u017f\u017f\u017f", false},
        {R"(tok=\\Q\\w\\E)", "tok=\\w", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.regex) + " on " + c.text);
        EXPECT_EQ(find(oneRule(std::string(R"("regex":")") + c.regex + R"(","allowlists":[])"), c.text).has_value(),
                  c.found);
    }

    // The global allowlist is one alternation: the "(?i)" of its first pattern holds in the others.
    const std::string global =
        R"({"target":"secret","requireAll":false,"regexes":["(?i)^foo$","^bar$"],"stopwords":[]})";
    const auto rules = oneRule(R"j("regex":"tok=(\\w+)","allowlists":[])j", global);
    EXPECT_FALSE(find(rules, "tok=BAR"));
    EXPECT_FALSE(find(rules, "tok=Foo"));
    EXPECT_TRUE(find(rules, "tok=BAZ"));
    // A rule's own allowlist keeps its patterns apart.
    const std::string own =
        R"("allowlists":[{"target":"secret","requireAll":false,"regexes":["(?i)^foo$","^bar$"],"stopwords":[]}])";
    EXPECT_TRUE(find(oneRule(R"j("regex":"tok=(\\w+)",)j" + own), "tok=BAR"));
}

TEST(GitleaksMatcherTest, RuleSetThatDoesNotDecodeFindsNothing)
{
    const char* texts[] = {
        "not json",
        R"({"rules":[]})",
        R"({"rules":[{"id":"a","regex":"a","keywords":[],"allowlists":[]}],"globalAllowlist":{"target":"everything","requireAll":false,"regexes":[],"stopwords":[]}})",
        R"({"rules":[{"id":"a","regex":"a","keywords":"a","allowlists":[]}],"globalAllowlist":{"target":"secret","requireAll":false,"regexes":[],"stopwords":[]}})",
        R"({"rules":[{"id":"a","regex":"a","keywords":[],"allowlists":[],"entropy":"high"}],"globalAllowlist":{"target":"secret","requireAll":false,"regexes":[],"stopwords":[]}})",
    };
    for (const char* json : texts) {
        SCOPED_TRACE(json);
        const auto rules = GitleaksMatcher::build(json);
        EXPECT_TRUE(rules.rules.empty());
        EXPECT_EQ(find(rules, "a"), std::nullopt);
    }
}

TEST(GitleaksMatcherTest, EmbeddedRulesFindPublishedTokenShapes)
{
    struct Case {
        const char* text;
        std::optional<std::string> rule;
    } cases[] = {
        {"token: glpat-aB3dE5gH7jK9mN1pQ3sT", "gitlab-pat"},
        {"hook https://hooks.slack.com/services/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", "slack-webhook-url"},
        {"Plain words about keys and tokens, nothing secret.", std::nullopt},
        {"password = ${DB_PASSWORD}", std::nullopt},
    };
    // Every keyword present: every rule is tried, and only the token is found.
    std::string everyKeyword;
    for (const auto& keyword : GitleaksMatcher::loaded().keywordIndex.keywords())
        everyKeyword += keyword + " ";
    const std::string withToken = everyKeyword + cases[0].text;
    const auto notGeneric = [](const std::string& id) { return id != "generic-api-key"; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GitleaksMatcher::firstFinding(std::string_view(c.text), notGeneric), c.rule);
    }
    EXPECT_EQ(GitleaksMatcher::firstFinding(everyKeyword, notGeneric), std::nullopt);
    EXPECT_EQ(GitleaksMatcher::firstFinding(withToken, notGeneric), "gitlab-pat");
}

// The application's set compiles each pattern when a text first reaches it, on whichever thread
// asks first: threads racing to the first uses find what a set compiled at build finds.
TEST(GitleaksMatcherTest, ASetCompiledOnFirstUseFindsWhatACompiledSetFinds)
{
    const auto compiled = GitleaksMatcher::build(gitleaksRulesJson());
    const auto lazy = GitleaksMatcher::build(gitleaksRulesJson(), GitleaksMatcher::Compile::onFirstUse);
    // Each rule asked alone of assignments of its keywords, so that every rule's patterns are reached.
    struct Ask {
        std::string rule;
        std::string text;
    };
    std::vector<Ask> asks;
    for (const auto& rule : compiled.rules)
        asks.push_back({rule.id, assignmentsOf(rule)});
    const auto answers = [&asks](const GitleaksMatcher::Loaded& rules) {
        std::vector<std::optional<std::string>> found;
        for (const auto& ask : asks)
            found.push_back(find(rules, ask.text, [&ask](const std::string& id) { return id == ask.rule; }));
        return found;
    };
    const auto expected = answers(compiled);
    std::vector<std::vector<std::optional<std::string>>> found(4);
    {
        std::vector<std::jthread> threads;
        for (auto& each : found)
            threads.emplace_back([&] { each = answers(lazy); });
    }
    for (const auto& each : found)
        EXPECT_EQ(each, expected);
    EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](const auto& id) { return id.has_value(); }),
              static_cast<std::ptrdiff_t>(asks.size() / 5));  // a quarter of the rules find one
}

TEST(GitleaksMatcherTest, LeadingLazyRunsAreLeftToTheSearchAround)
{
    struct Case {
        const char* pattern;
        std::optional<std::string> rest;
        std::size_t reach;
    } cases[] = {
        {R"((?i)[\w.-]{0,50}?(?:tok)=(\w+))", R"((?i)(?:tok)=(\w+))", 200},
        {R"([\w.-]{0,50}?(?i:[\w.-]{0,50}?(?:tok))=(\w+))", R"((?i:(?:tok))=(\w+))", 400},
        {R"([\w.-]{0,7}?tok)", "tok", 28},
        {R"([\w.-]{0,50}tok)", std::nullopt, 0},   // greedy: left as it is
        {R"([\w.-]{1,50}?tok)", std::nullopt, 0},  // must take a character
        {R"((?i)tok[\w.-]{0,50}?)", std::nullopt, 0},
        {R"(\b[\w.-]{0,50}?tok)", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto lead = GitleaksMatcher::leadOf(c.pattern);
        ASSERT_EQ(lead.has_value(), c.rest.has_value());
        if (lead) {
            EXPECT_EQ(lead->rest->pattern(), *c.rest);
            EXPECT_EQ(lead->reach, c.reach);
        }
    }
}

// A pattern that opens with a lazy run is looked for where the rest of it matches, but its match
// starts where the whole pattern's would: an allowlist of the whole match sees the run too, also
// when its characters take several bytes ("K", the Kelvin sign, which "(?i)\w" takes for a "k").
TEST(GitleaksMatcherTest, ALeadingRunStartsTheMatchAsInAWholeSearch)
{
    const auto rules = oneRule(
        R"j("regex":"(?i)[\\w.-]{0,50}?tok=(\\w+)","allowlists":[{"target":"match","requireAll":false,"regexes":["^pre_","^\\x{212A}{50}tok"],"stopwords":[]}])j");
    ASSERT_TRUE(rules.rules.at(0).lead);
    std::string kelvins;
    for (int i = 0; i < 50; ++i)
        kelvins += "\u212A";
    struct Case {
        std::string text;
        bool found;
    } cases[] = {
        {"pre_tok=abc", false},
        {"xpre_tok=abc", true},
        {kelvins + "tok=abc", false},
        {"\u212A" + kelvins + "tok=abc", false},  // 51: the match takes the last 50
        {"one pre_tok=abc, then xtok=def", true},
        {std::string(60, '-') + "pre_tok=abc", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(find(rules, c.text).has_value(), c.found);
    }
}

// The embedded rules that open with a lazy run find the same with and without their lead, on
// assignments shaped as the rule set's own examples are.
TEST(GitleaksMatcherTest, EmbeddedRulesFindTheSameWithoutTheirLead)
{
    const auto& withLeads = GitleaksMatcher::loaded();
    GitleaksMatcher::Loaded withoutLeads = withLeads;
    std::size_t leads = 0;
    for (auto& rule : withoutLeads.rules) {
        leads += rule.lead.has_value();
        rule.lead.reset();
    }
    EXPECT_GT(leads, 90u);

    std::size_t found = 0;
    for (const auto& rule : withLeads.rules) {
        if (!rule.lead)
            continue;
        const std::string text = assignmentsOf(rule);
        const auto only = [&rule](const std::string& id) { return id == rule.id; };
        const auto answer = GitleaksMatcher::firstFinding(text, only, withLeads);
        EXPECT_EQ(answer, GitleaksMatcher::firstFinding(text, only, withoutLeads)) << rule.id;
        found += answer.has_value();
    }
    EXPECT_GT(found, leads / 3);  // about half the rules find one of these
}
