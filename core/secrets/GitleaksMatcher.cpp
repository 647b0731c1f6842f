#include "core/secrets/GitleaksMatcher.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <unicode/locid.h>

#include "core/secrets/GitleaksRulesJson.h"
#include "core/secrets/GoPattern.h"

namespace morvel {

namespace {

using Target = GitleaksConfig::Allowlist::Target;

// The global allowlist's patterns are joined into one alternation, as the rule set's own engine
// compiles them: a flag such as "(?i)" set in one holds in the ones after it. A rule's allowlist
// keeps its patterns apart.
GitleaksMatcher::CompiledAllowlist compile(const GitleaksConfig::Allowlist& allowlist, bool joined)
{
    GitleaksMatcher::CompiledAllowlist compiled{allowlist.target, allowlist.requireAll, {}, allowlist.stopwords};
    std::vector<std::string> patterns;
    for (const auto& pattern : allowlist.regexes) {
        if (joined && !patterns.empty())
            patterns.back().append("|").append(GoPattern::asIcu(pattern));
        else
            patterns.push_back(GoPattern::asIcu(pattern));
    }
    for (const auto& pattern : patterns) {
        if (auto regex = Regex::compile(pattern))
            compiled.regexes.push_back(std::move(*regex));
    }
    return compiled;
}

// The text a match is judged by: its secret, the whole match and its line (UTF-16 ranges).
struct Finding {
    const icu::UnicodeString& text;
    Utf16Range secret;
    Utf16Range match;

    Utf16Range line() const
    {
        const int32_t start = text.lastIndexOf(char16_t(0x0A), 0, match.start) + 1;
        int32_t end = text.indexOf(char16_t(0x0A), match.end);
        if (end < 0)
            end = text.length();
        return {start, end};
    }
};

icu::UnicodeString part(const icu::UnicodeString& text, Utf16Range range)
{
    return icu::UnicodeString(text, range.start, range.length());
}

bool excuses(const GitleaksMatcher::CompiledAllowlist& allowlist, const Finding& finding,
             const std::string& lowerSecret)
{
    const bool hasRegexes = !allowlist.regexes.empty();
    const bool hasStopwords = !allowlist.stopwords.empty();
    auto regexHolds = [&] {
        const Utf16Range range = allowlist.target == Target::secret  ? finding.secret
                                 : allowlist.target == Target::match ? finding.match
                                                                     : finding.line();
        const icu::UnicodeString target = part(finding.text, range);
        return std::any_of(allowlist.regexes.begin(), allowlist.regexes.end(),
                           [&](const Regex& regex) { return regex.found(target); });
    };
    auto stopwordHolds = [&] {
        return std::any_of(allowlist.stopwords.begin(), allowlist.stopwords.end(),
                           [&](const std::string& word) { return lowerSecret.find(word) != std::string::npos; });
    };
    if (allowlist.requireAll)
        return (!hasRegexes || regexHolds()) && (!hasStopwords || stopwordHolds());
    return (hasRegexes && regexHolds()) || (hasStopwords && stopwordHolds());
}

Utf16Range secretOf(const GitleaksMatcher::CompiledRule& rule, const RegexMatch& match)
{
    const auto& groups = match.groups;
    if (rule.secretGroup && *rule.secretGroup > 0) {
        const auto group = static_cast<std::size_t>(*rule.secretGroup);
        if (group < groups.size() && groups[group])
            return *groups[group];
        return match.range();
    }
    for (std::size_t g = 1; g < groups.size(); ++g) {
        if (groups[g] && groups[g]->length() > 0)
            return *groups[g];
    }
    return match.range();
}

// Whether a match of the rule survives the entropy test and the allowlists.
bool reported(const GitleaksMatcher::CompiledRule& rule, const GitleaksMatcher::Loaded& rules,
              const icu::UnicodeString& text, const RegexMatch& match)
{
    const Finding finding{text, secretOf(rule, match), match.range()};
    const std::string secret = UnicodeText::toUtf8(text, finding.secret);
    if (rule.entropy && GitleaksMatcher::shannonEntropy(secret) <= *rule.entropy)
        return false;
    const std::string lowerSecret = UnicodeText::lowercased(secret);
    if (excuses(rules.globalAllowlist, finding, lowerSecret))
        return false;
    return std::none_of(rule.allowlists.begin(), rule.allowlists.end(),
                        [&](const auto& allowlist) { return excuses(allowlist, finding, lowerSecret); });
}

// Where the search after a match resumes: its end, or one character on after an empty match.
int32_t resumeAfter(const icu::UnicodeString& text, Utf16Range match)
{
    if (match.length() > 0)
        return match.end;
    return match.end < text.length() ? text.moveIndex32(match.end, 1) : match.end + 1;
}

}

GitleaksMatcher::Loaded GitleaksMatcher::build(std::string_view json)
{
    Loaded loaded;
    const auto config = GitleaksConfig::decode(json);
    if (!config)
        return loaded;
    std::set<std::string> keywords;
    for (const auto& rule : config->rules) {
        auto regex = Regex::compile(GoPattern::asIcu(rule.regex));
        if (!regex)
            continue;
        CompiledRule compiled{rule.id,
                              std::move(*regex),
                              rule.keywords,
                              rule.entropy,
                              rule.secretGroup,
                              {},
                              ProbedPattern::forPattern(rule.regex)};
        for (const auto& allowlist : rule.allowlists)
            compiled.allowlists.push_back(compile(allowlist, false));
        keywords.insert(rule.keywords.begin(), rule.keywords.end());
        loaded.rules.push_back(std::move(compiled));
    }
    loaded.globalAllowlist = compile(config->globalAllowlist, true);
    // std::string orders by byte, which for UTF-8 is code-point order.
    loaded.keywordIndex = KeywordSet({keywords.begin(), keywords.end()});
    return loaded;
}

const GitleaksMatcher::Loaded& GitleaksMatcher::loaded()
{
    static const Loaded rules = build(gitleaksRulesJson());
    return rules;
}

std::optional<std::string> GitleaksMatcher::firstFinding(const icu::UnicodeString& text, const Include& include,
                                                         const Loaded& rules)
{
    std::set<std::string_view> present;
    if (!text.isEmpty()) {
        icu::UnicodeString lower(text);
        lower.toLower(icu::Locale::getRoot());
        const auto found = rules.keywordIndex.occurring(UnicodeText::toUtf8(lower));
        const auto& keywords = rules.keywordIndex.keywords();
        for (std::size_t k = 0; k < keywords.size(); ++k) {
            if (found[k])
                present.insert(keywords[k]);
        }
    }
    for (const auto& rule : rules.rules) {
        if (!include(rule.id))
            continue;
        if (!rule.keywords.empty()
            && std::none_of(rule.keywords.begin(), rule.keywords.end(),
                            [&](const std::string& k) { return present.contains(k); }))
            continue;
        std::optional<ProbedPattern::Search> probed;
        if (rule.probed)
            probed.emplace(*rule.probed, text);
        for (int32_t from = 0; from <= text.length();) {
            const auto match = probed ? probed->firstMatch(from) : rule.regex.firstMatch(text, from);
            if (!match)
                break;
            if (reported(rule, rules, text, *match))
                return rule.id;
            from = resumeAfter(text, match->range());
        }
    }
    return std::nullopt;
}

std::optional<std::string> GitleaksMatcher::firstFinding(std::string_view text, const Include& include,
                                                         const Loaded& rules)
{
    return firstFinding(UnicodeText::toUnicode(text), include, rules);
}

double GitleaksMatcher::shannonEntropy(std::string_view text)
{
    if (text.empty())
        return 0;
    std::map<UChar32, int> counts;
    const icu::UnicodeString unicode = UnicodeText::toUnicode(text);
    for (int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1))
        ++counts[unicode.char32At(i)];
    const double n = static_cast<double>(text.size());
    double entropy = 0;
    for (const auto& [scalar, count] : counts) {
        const double p = count / n;
        entropy -= p * std::log2(p);
    }
    return entropy;
}

}
