// A secret-detection rule set as the loader reads it, then used on a short text: the first line
// is the text, the rest the rule set's JSON. An input that starts with a NUL byte is instead a text
// of any length, the rest, judged by the detector as every copy is.
#include "core/secrets/GitleaksMatcher.h"
#include "core/secrets/SensitiveDataDetector.h"
#include "fuzz/FuzzInput.h"

using namespace morvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const auto all = [](const std::string&) { return true; };
    if (size > 0 && data[0] == 0) {
        input.byte();
        SensitiveDataDetector::detect(input.rest());
        return 0;
    }
    const std::string_view text = input.line();
    // Small rule sets only: each pattern is compiled for every input.
    if (input.rest().size() > 1024)
        return 0;
    const auto rules = GitleaksMatcher::build(input.rest());
    if (const auto config = GitleaksConfig::decode(input.rest()))
        fuzzCheck(rules.rules.size() <= config->rules.size(), "more compiled rules than decoded ones");
    GitleaksMatcher::firstFinding(text, all, rules);
    return 0;
}
