#include "core/secrets/GitleaksMatcher.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <re2/re2.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "core/secrets/GitleaksRulesJson.h"

namespace morvel {

namespace {

using Target = GitleaksConfig::Allowlist::Target;
using Pattern = GitleaksMatcher::Pattern;

// A byte range of the searched text.
struct Span {
    std::size_t start = 0;
    std::size_t end = 0;

    std::size_t length() const { return end - start; }
    std::string_view of(std::string_view text) const { return text.substr(start, length()); }
};

using Compile = GitleaksMatcher::Compile;

// The pattern, compiled now or on first use; nothing, with the reason, when compiled now and refused.
std::optional<Pattern> compiled(const std::string& pattern, Compile compile, std::string* error)
{
    auto regex = std::make_shared<const LazyRegex>(pattern);
    if (compile == Compile::atBuild) {
        *error = regex->error();
        if (!error->empty())
            return std::nullopt;
    }
    return regex;
}

// The global allowlist's patterns are joined into one alternation, as the rule set's own engine
// compiles them: a flag such as "(?i)" set in one holds in the ones after it. A rule's allowlist
// keeps its patterns apart.
GitleaksMatcher::CompiledAllowlist compile(const GitleaksConfig::Allowlist& allowlist, bool joined,
                                           const std::string& where, Compile when,
                                           std::vector<GitleaksMatcher::Refusal>& refused)
{
    GitleaksMatcher::CompiledAllowlist compiled{allowlist.target, allowlist.requireAll, {}, allowlist.stopwords};
    std::vector<std::string> patterns;
    for (const auto& pattern : allowlist.regexes) {
        if (joined && !patterns.empty())
            patterns.back().append("|").append(pattern);
        else
            patterns.push_back(pattern);
    }
    for (const auto& pattern : patterns) {
        std::string error;
        if (auto regex = ::morvel::compiled(pattern, when, &error))
            compiled.regexes.push_back(std::move(*regex));
        else
            refused.push_back({where, std::move(error)});
    }
    return compiled;
}

// A match as the rule set judges it: its secret, the whole match and its line.
struct Finding {
    std::string_view text;
    Span secret;
    Span match;

    // From after the line feed before the match to before the first one at or after its end.
    Span line() const
    {
        const std::size_t before = match.start == 0 ? std::string_view::npos : text.rfind('\n', match.start - 1);
        const std::size_t after = text.find('\n', match.end);
        return {before == std::string_view::npos ? 0 : before + 1,
                after == std::string_view::npos ? text.size() : after};
    }
};

bool excuses(const GitleaksMatcher::CompiledAllowlist& allowlist, const Finding& finding,
             const std::string& lowerSecret)
{
    const bool hasRegexes = !allowlist.regexes.empty();
    const bool hasStopwords = !allowlist.stopwords.empty();
    auto regexHolds = [&] {
        const Span span = allowlist.target == Target::secret  ? finding.secret
                          : allowlist.target == Target::match ? finding.match
                                                              : finding.line();
        const std::string_view target = span.of(finding.text);
        return std::any_of(allowlist.regexes.begin(), allowlist.regexes.end(), [&](const Pattern& pattern) {
            const RE2* regex = pattern->get();
            return regex && RE2::PartialMatch(target, *regex);
        });
    };
    auto stopwordHolds = [&] {
        return std::any_of(allowlist.stopwords.begin(), allowlist.stopwords.end(),
                           [&](const std::string& word) { return lowerSecret.find(word) != std::string::npos; });
    };
    if (allowlist.requireAll)
        return (!hasRegexes || regexHolds()) && (!hasStopwords || stopwordHolds());
    return (hasRegexes && regexHolds()) || (hasStopwords && stopwordHolds());
}

// groups[0] is the whole match; a group that took no part has no data.
Span secretOf(const GitleaksMatcher::CompiledRule& rule, std::string_view text,
              const std::vector<re2::StringPiece>& groups)
{
    const auto span = [&](const re2::StringPiece& group) {
        const auto start = static_cast<std::size_t>(group.data() - text.data());
        return Span{start, start + group.size()};
    };
    if (rule.secretGroup && *rule.secretGroup > 0) {
        const auto group = static_cast<std::size_t>(*rule.secretGroup);
        if (group < groups.size() && groups[group].data())
            return span(groups[group]);
        return span(groups[0]);
    }
    for (std::size_t g = 1; g < groups.size(); ++g) {
        if (groups[g].data() && !groups[g].empty())
            return span(groups[g]);
    }
    return span(groups[0]);
}

// Whether a match of the rule survives the entropy test and the allowlists.
bool reported(const GitleaksMatcher::CompiledRule& rule, const GitleaksMatcher::Loaded& rules, const Finding& finding)
{
    const std::string_view secret = finding.secret.of(finding.text);
    if (rule.entropy && GitleaksMatcher::shannonEntropy(secret) <= *rule.entropy)
        return false;
    const std::string lowerSecret = GitleaksMatcher::lowercased(secret);
    if (excuses(rules.globalAllowlist, finding, lowerSecret))
        return false;
    return std::none_of(rule.allowlists.begin(), rule.allowlists.end(),
                        [&](const auto& allowlist) { return excuses(allowlist, finding, lowerSecret); });
}

// The start of the first match of `pattern` at or after `from`, if any: the lazy automaton alone.
std::optional<std::size_t> firstStart(const RE2& pattern, std::string_view text, std::size_t from)
{
    re2::StringPiece match;
    if (!pattern.Match(re2::StringPiece(text.data(), text.size()), from, text.size(), RE2::UNANCHORED, &match, 1))
        return std::nullopt;
    return static_cast<std::size_t>(match.data() - text.data());
}

// Whether one of the rule's matches, taken left to right without overlap, is reported. As in the
// rule set's own engine, an empty match right after a match is passed over.
bool anyMatchReported(const GitleaksMatcher::CompiledRule& rule, const GitleaksMatcher::Loaded& rules,
                      std::string_view text)
{
    const RE2* compiled = rule.regex->get();
    if (!compiled)
        return false;
    const RE2& regex = *compiled;
    // A lead whose rest does not compile leaves the whole pattern to search from anywhere.
    const RE2* lead = rule.lead ? rule.lead->rest->get() : nullptr;
    std::vector<re2::StringPiece> groups(static_cast<std::size_t>(regex.NumberOfCapturingGroups()) + 1);
    const re2::StringPiece whole(text.data(), text.size());
    std::optional<std::size_t> previousEnd;
    for (std::size_t from = 0; from <= text.size();) {
        // The first match starts at most `reach` bytes before the first match of the rest: the
        // whole pattern runs from there.
        std::size_t searchFrom = from;
        if (lead) {
            const auto rest = firstStart(*lead, text, from);
            if (!rest)
                return false;
            auto begin = static_cast<int32_t>(std::max(from, *rest - std::min(*rest, rule.lead->reach)));
            if (static_cast<std::size_t>(begin) < text.size())
                U8_SET_CP_START(reinterpret_cast<const uint8_t*>(text.data()), 0, begin);  // a first byte
            searchFrom = static_cast<std::size_t>(begin);
        }
        if (!regex.Match(whole, searchFrom, text.size(), RE2::UNANCHORED, groups.data(),
                         static_cast<int>(groups.size())))
            return false;
        const auto start = static_cast<std::size_t>(groups[0].data() - text.data());
        const std::size_t end = start + groups[0].size();
        const bool passedOver = end == start && previousEnd == start;
        if (end == from) {  // an empty match where the search began: go on one character later
            int32_t next = static_cast<int32_t>(from);
            if (from < text.size())
                U8_FWD_1(text.data(), next, static_cast<int32_t>(text.size()));
            from = from < text.size() ? static_cast<std::size_t>(next) : from + 1;
        } else {
            from = end;
        }
        previousEnd = end;
        if (!passedOver && reported(rule, rules, Finding{text, secretOf(rule, text, groups), {start, end}}))
            return true;
    }
    return false;
}

}

GitleaksMatcher::Loaded GitleaksMatcher::build(std::string_view json, Compile compile)
{
    Loaded loaded;
    const auto config = GitleaksConfig::decode(json);
    if (!config)
        return loaded;
    std::set<std::string> keywords;
    for (const auto& rule : config->rules) {
        std::string error;
        auto regex = ::morvel::compiled(rule.regex, compile, &error);
        if (!regex) {
            loaded.refused.push_back({rule.id, std::move(error)});
            continue;
        }
        CompiledRule compiledRule{rule.id, std::move(*regex),          rule.keywords, rule.entropy, rule.secretGroup,
                                  {},      leadOf(rule.regex, compile)};
        for (const auto& allowlist : rule.allowlists)
            compiledRule.allowlists.push_back(
                ::morvel::compile(allowlist, false, rule.id + " allowlist", compile, loaded.refused));
        keywords.insert(rule.keywords.begin(), rule.keywords.end());
        loaded.rules.push_back(std::move(compiledRule));
    }
    loaded.globalAllowlist =
        ::morvel::compile(config->globalAllowlist, true, "global allowlist", compile, loaded.refused);
    // std::string orders by byte, which for UTF-8 is code-point order.
    loaded.keywordIndex = KeywordSet({keywords.begin(), keywords.end()});
    return loaded;
}

const GitleaksMatcher::Loaded& GitleaksMatcher::loaded()
{
    static const Loaded rules = build(gitleaksRulesJson(), Compile::onFirstUse);
    return rules;
}

std::optional<std::string> GitleaksMatcher::firstFinding(std::string_view text, const Include& include,
                                                         const Loaded& rules)
{
    std::set<std::string_view> present;
    if (!text.empty()) {
        const auto found = rules.keywordIndex.occurring(lowercased(text));
        const auto& keywords = rules.keywordIndex.keywords();
        for (std::size_t k = 0; k < keywords.size(); ++k) {
            if (found[k])
                present.insert(keywords[k]);
        }
    }
    for (const auto& rule : rules.rules) {
        const auto& keywords = rule.keywords;
        const bool candidate =
            keywords.empty()
            || std::any_of(keywords.begin(), keywords.end(), [&](const std::string& k) { return present.contains(k); });
        if (candidate && include(rule.id) && anyMatchReported(rule, rules, text))
            return rule.id;
    }
    return std::nullopt;
}

double GitleaksMatcher::shannonEntropy(std::string_view text)
{
    if (text.empty())
        return 0;
    std::map<UChar32, int> counts;
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT_OR_FFFD(text.data(), i, length, c);
        ++counts[c];
    }
    const double n = static_cast<double>(text.size());
    double entropy = 0;
    for (const auto& [scalar, count] : counts) {
        const double p = count / n;
        entropy -= p * std::log2(p);
    }
    return entropy;
}

std::optional<GitleaksMatcher::Lead> GitleaksMatcher::leadOf(const std::string& pattern, Compile compile)
{
    // Case flags are kept; each lazy run of name characters, which may match nothing and looks at
    // nothing around it, goes. A character takes at most four bytes.
    static const RE2 flag(R"(\((?:\?i\)|\?i:))");
    static const RE2 lazyRun(R"(\[\\w\.-\]\{0,(\d{1,4})\}\?)");
    re2::StringPiece rest(pattern);
    std::string kept;
    std::size_t reach = 0;
    for (;;) {
        const char* before = rest.data();
        int characters = 0;
        if (RE2::Consume(&rest, flag))
            kept.append(before, static_cast<std::size_t>(rest.data() - before));
        else if (RE2::Consume(&rest, lazyRun, &characters))
            reach += static_cast<std::size_t>(characters) * U8_MAX_LENGTH;
        else
            break;
    }
    if (reach == 0)
        return std::nullopt;
    std::string error;
    auto compiledRest = ::morvel::compiled(kept + std::string(rest.data(), rest.size()), compile, &error);
    if (!compiledRest)
        return std::nullopt;
    return Lead{std::move(*compiledRest), reach};
}

std::string GitleaksMatcher::lowercased(std::string_view text)
{
    std::string lower;
    lower.reserve(text.size());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT_OR_FFFD(text.data(), i, length, c);
        if (c < 0x80) {
            lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
            continue;
        }
        const UChar32 mapped = u_tolower(c);
        if (mapped == c && c != 0xFFFD) {
            lower.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
            continue;
        }
        char bytes[U8_MAX_LENGTH];
        int32_t size = 0;
        U8_APPEND_UNSAFE(bytes, size, mapped);
        lower.append(bytes, static_cast<std::size_t>(size));
    }
    return lower;
}

}
