#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/secrets/GitleaksConfig.h"
#include "core/secrets/KeywordSet.h"
#include "core/secrets/LazyRegex.h"

namespace morvel {

// Finds secrets with a Gitleaks-format rule set: keyword pre-filter, the rule's pattern, an entropy
// threshold, then the global and the rule's own allowlists. The patterns are run by RE2, in linear
// time and with the meaning of the Go engine they are written for: "." refuses only a line feed,
// \w \d \s \b and the POSIX classes are ASCII, case-insensitive matching folds one character to one
// ("ß" is not "ss") and "$" without (?m) is the text's end. Keywords and stopwords are compared with
// a lower-casing of one character to one ("İ" is "i"). The embedded set is decoded on first use,
// and each of its patterns compiled when a text first reaches it. Each rule runs on its own, so a
// text costs at most one linear pass per rule whose keywords occur, plus a short one around each
// match.
struct GitleaksMatcher {
    using Allowlist = GitleaksConfig::Allowlist;
    // A pattern that does not compile never holds.
    using Pattern = std::shared_ptr<const LazyRegex>;

    struct CompiledAllowlist {
        Allowlist::Target target = Allowlist::Target::secret;
        bool requireAll = false;
        std::vector<Pattern> regexes;
        std::vector<std::string> stopwords;
    };

    // What a pattern that opens with optional runs of name characters (the rule set's
    // "[\w.-]{0,50}?") is searched by: the pattern without them, which finds the same places but
    // costs a small automaton instead of one that follows every start in the last 50 characters.
    // Each match of the whole pattern holds a match of this one that starts at most `reach` bytes
    // further in.
    struct Lead {
        Pattern rest;
        std::size_t reach = 0;
    };

    struct CompiledRule {
        std::string id;
        Pattern regex;
        std::vector<std::string> keywords;
        std::optional<double> entropy;
        std::optional<int> secretGroup;
        std::vector<CompiledAllowlist> allowlists;
        std::optional<Lead> lead;
    };

    // A pattern RE2 refused: where it stands (a rule's id, "<id> allowlist" or "global allowlist")
    // and why.
    struct Refusal {
        std::string where;
        std::string reason;
        bool operator==(const Refusal&) const = default;
    };

    // Compiled at build, rules whose pattern does not compile are left out and listed; the others
    // keep their order. Compiled on first use, every rule is kept and none is listed.
    struct Loaded {
        std::vector<CompiledRule> rules;
        CompiledAllowlist globalAllowlist;
        KeywordSet keywordIndex;  // distinct keywords of the kept rules, ascending
        std::vector<Refusal> refused;
    };

    using Include = std::function<bool(const std::string& ruleId)>;
    enum class Compile { atBuild, onFirstUse };

    // Decodes a rule set and compiles its patterns, now or each when first used; a text that does
    // not decode gives no rules.
    static Loaded build(std::string_view json, Compile compile = Compile::atBuild);
    // The embedded rule set, built once, its patterns compiled on first use. A test proves each of
    // them compiles.
    static const Loaded& loaded();

    // The id of the first rule, in rule-set order, with a finding that no allowlist excuses, in a
    // UTF-8 text. `include` is asked, in order, of each rule whose keywords occur until one has a
    // finding; false skips the rule.
    static std::optional<std::string> firstFinding(std::string_view text, const Include& include,
                                                   const Loaded& rules = loaded());

    // Shannon entropy over the text's scalars, frequencies taken over its UTF-8 byte length.
    static double shannonEntropy(std::string_view text);
    // Each character lower-cased on its own, as the keywords and stopwords are compared.
    static std::string lowercased(std::string_view text);
    // The pattern without the optional runs it opens with, when it opens with some (and, compiled
    // at build, when that compiles).
    static std::optional<Lead> leadOf(const std::string& pattern, Compile compile = Compile::atBuild);
};

}
