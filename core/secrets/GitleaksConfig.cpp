/*
 * Turns rule-set JSON into plain structs, all or nothing: one bad rule, allowlist or string makes
 * the whole decode return nothing. Control runs from the document down through the rules to their
 * allowlists and string lists, and each level passes failure up as an empty optional. Required
 * fields are read first and checked together afterwards, before their pointers and optionals are
 * dereferenced.
 */
#include "core/secrets/GitleaksConfig.h"

#include <limits>

#include "core/base/Json.h"
#include "core/base/NamedEnum.h"

namespace morvel {

namespace {

// A null array gives nothing, while an empty one gives an empty list, so callers can tell a
// missing key from a list without entries.
std::optional<std::vector<std::string>> strings(const Json::Value* array)
{
    if (!array)
        return std::nullopt;
    std::vector<std::string> out;
    for (const auto& item : *array) {
        auto text = Json::asString(item);
        if (!text)
            return std::nullopt;
        out.push_back(std::move(*text));
    }
    return out;
}

std::optional<GitleaksConfig::Allowlist> decodeAllowlist(const Json::Value* value)
{
    if (!value)
        return std::nullopt;
    JsonFields f(*value);
    const auto target = GitleaksConfig::Allowlist::targetFromString(f.requiredString("target"));
    const bool requireAll = f.requiredBool("requireAll");
    auto regexes = strings(f.requiredArray("regexes"));
    auto stopwords = strings(f.requiredArray("stopwords"));
    if (!f.ok() || !target || !regexes || !stopwords)
        return std::nullopt;
    return GitleaksConfig::Allowlist{*target, requireAll, std::move(*regexes), std::move(*stopwords)};
}

std::optional<GitleaksConfig::Rule> decodeRule(const Json::Value& value)
{
    JsonFields f(value);
    GitleaksConfig::Rule rule;
    rule.id = f.requiredString("id");
    rule.regex = f.requiredString("regex");
    auto keywords = strings(f.requiredArray("keywords"));
    rule.entropy = f.optionalDouble("entropy");
    // The limits of int are passed as bounds so that the cast below keeps the value; without a
    // group the field stays unset.
    if (auto group = f.optionalInt("secretGroup", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
        rule.secretGroup = static_cast<int>(*group);
    const Json::Value* allowlists = f.requiredArray("allowlists");
    // This test has to come before the loop, which dereferences the array pointer.
    if (!f.ok() || !keywords)
        return std::nullopt;
    rule.keywords = std::move(*keywords);
    for (const auto& item : *allowlists) {
        auto allowlist = decodeAllowlist(&item);
        if (!allowlist)
            return std::nullopt;
        rule.allowlists.push_back(std::move(*allowlist));
    }
    return rule;
}

}

namespace {

using Target = GitleaksConfig::Allowlist::Target;

// Both conversions read this one table, so a target's written name is also the one accepted when
// decoding.
constexpr EnumNames<Target, 3> targetNames{{
    {Target::secret, "secret"},
    {Target::match, "match"},
    {Target::line, "line"},
}};

}

std::optional<Target> GitleaksConfig::Allowlist::targetFromString(std::string_view text)
{
    return caseNamed(targetNames, text);
}

std::string GitleaksConfig::Allowlist::toString(Target target) { return std::string(nameOf(targetNames, target)); }

std::optional<GitleaksConfig> GitleaksConfig::decode(std::string_view json)
{
    // The field pointers taken below refer into this document, so it has to stay alive until the
    // last rule is decoded.
    const auto document = Json::parse(json);
    if (!document)
        return std::nullopt;
    JsonFields f(*document);
    const Json::Value* rules = f.requiredArray("rules");
    auto globalAllowlist = decodeAllowlist(f.requiredObject("globalAllowlist"));
    if (!f.ok() || !globalAllowlist)
        return std::nullopt;
    GitleaksConfig config;
    config.globalAllowlist = std::move(*globalAllowlist);
    for (const auto& item : *rules) {
        auto rule = decodeRule(item);
        if (!rule)
            return std::nullopt;
        config.rules.push_back(std::move(*rule));
    }
    return config;
}

}
