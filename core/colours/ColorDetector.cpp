#include "core/colours/ColorDetector.h"

#include "core/base/Regex.h"
#include "core/base/UnicodeText.h"

namespace morvel {

namespace {

struct Patterns {
    std::optional<Regex> hashed = Regex::compile("^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$");
    std::optional<Regex> bare = Regex::compile("^([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$");
    std::optional<Regex> function = Regex::compile("^(rgb|rgba|hsl|hsla)\\s*\\([^)]*\\)$", {.caseInsensitive = true});
};

const Patterns& patterns()
{
    static const Patterns compiled;
    return compiled;
}

}

bool ColorDetector::isColor(std::string_view text)
{
    const std::string_view trimmed = UnicodeText::trimmed(text);
    if (trimmed.empty()) {
        return false;
    }
    const Patterns& p = patterns();
    for (const auto* regex : {&p.hashed, &p.bare, &p.function}) {
        if (*regex && (*regex)->found(trimmed)) {
            return true;
        }
    }
    return false;
}

}
