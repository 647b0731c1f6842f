// A secret-detection rule set as the loader reads it, then used on a short text: the first line
// is the text, the rest the rule set's JSON.
#include "core/secrets/GitleaksMatcher.h"
#include "fuzz/FuzzInput.h"

using namespace morvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::string_view text = input.line();
    // Short texts and small rule sets only, until patterns written for a linear-time engine are
    // kept from backtracking without end.
    if (text.size() > 16 || input.rest().size() > 1024)
        return 0;
    const auto rules = GitleaksMatcher::build(input.rest());
    if (const auto config = GitleaksConfig::decode(input.rest()))
        fuzzCheck(rules.rules.size() <= config->rules.size(), "more compiled rules than decoded ones");
    GitleaksMatcher::firstFinding(
        text, [](const std::string&) { return true; }, rules);
    return 0;
}
