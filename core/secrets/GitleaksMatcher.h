#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unicode/unistr.h>

#include "core/base/Regex.h"
#include "core/secrets/GitleaksConfig.h"
#include "core/secrets/KeywordSet.h"
#include "core/secrets/ProbedPattern.h"

namespace morvel {

// Finds secrets with a Gitleaks-format rule set: keyword pre-filter, the rule's pattern, an entropy
// threshold, then the global and the rule's own allowlists. The embedded set is decoded and
// compiled once, on first use.
struct GitleaksMatcher {
    using Allowlist = GitleaksConfig::Allowlist;

    struct CompiledAllowlist {
        Allowlist::Target target = Allowlist::Target::secret;
        bool requireAll = false;
        std::vector<Regex> regexes;
        std::vector<std::string> stopwords;
    };

    struct CompiledRule {
        std::string id;
        Regex regex;
        std::vector<std::string> keywords;
        std::optional<double> entropy;
        std::optional<int> secretGroup;
        std::vector<CompiledAllowlist> allowlists;
        std::optional<ProbedPattern> probed;  // the same pattern, searched faster where its shape allows
    };

    // Rules whose pattern does not compile are left out; the others keep their order.
    struct Loaded {
        std::vector<CompiledRule> rules;
        CompiledAllowlist globalAllowlist;
        KeywordSet keywordIndex;  // distinct keywords of the kept rules, ascending
    };

    using Include = std::function<bool(const std::string& ruleId)>;

    // Decodes and compiles a rule set; a text that does not decode gives no rules.
    static Loaded build(std::string_view json);
    // The embedded rule set, built once.
    static const Loaded& loaded();

    // The id of the first rule, in rule-set order, with a finding that no allowlist excuses.
    // `include` is asked once per rule before anything else; false skips the rule.
    static std::optional<std::string> firstFinding(const icu::UnicodeString& text, const Include& include,
                                                   const Loaded& rules = loaded());
    static std::optional<std::string> firstFinding(std::string_view text, const Include& include,
                                                   const Loaded& rules = loaded());

    // Shannon entropy over the text's scalars, frequencies taken over its UTF-8 byte length.
    static double shannonEntropy(std::string_view text);
};

}
