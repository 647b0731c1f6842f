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
    // The patterns take UTF-16: a long text is converted only when it may match. The hex forms
    // are at most nine characters; the function form starts with "rgb" or "hsl" in any case and
    // holds one ")", at its end (before a final line terminator, if any).
    const Patterns& p = patterns();
    const bool hexLength = trimmed.size() <= 12;
    const std::size_t close = trimmed.find(')');
    const bool functionShape = std::string_view("rRhH").find(trimmed.front()) != std::string_view::npos
                               && close != std::string_view::npos && close == trimmed.rfind(')')
                               && trimmed.size() - close <= 4;
    for (const auto* regex : {&p.hashed, &p.bare, &p.function}) {
        if ((regex == &p.function ? functionShape : hexLength) && *regex && (*regex)->found(trimmed)) {
            return true;
        }
    }
    return false;
}

}
