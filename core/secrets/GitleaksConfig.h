#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// A secret-detection rule set in its JSON form, decoded.
struct GitleaksConfig {
    // Exceptions that excuse a finding.
    struct Allowlist {
        enum class Target { secret, match, line };
        Target target = Target::secret;
        bool requireAll = false;
        std::vector<std::string> regexes;
        std::vector<std::string> stopwords;
        bool operator==(const Allowlist&) const = default;

        static std::optional<Target> targetFromString(std::string_view text);
        static std::string toString(Target target);
    };

    struct Rule {
        std::string id;
        std::string regex;
        std::vector<std::string> keywords;
        std::optional<double> entropy;
        std::optional<int> secretGroup;
        std::vector<Allowlist> allowlists;
        bool operator==(const Rule&) const = default;
    };

    std::vector<Rule> rules;
    Allowlist globalAllowlist;
    bool operator==(const GitleaksConfig&) const = default;

    // Nothing when the text is not JSON, a required key is missing, a value has the wrong type or
    // a target is not one of "secret", "match", "line". Unknown keys are ignored.
    static std::optional<GitleaksConfig> decode(std::string_view json);
};

}
