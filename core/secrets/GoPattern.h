#pragma once
#include <string>
#include <string_view>

namespace morvel {

// The secret rule set is written for Go's regular expressions, which read some escapes otherwise
// than ICU does.
struct GoPattern {
    // The pattern with \w \W \d \D \s \S \b \B written out as the ASCII classes and look-arounds
    // they are in Go: in ICU they are Unicode-aware ("é" is a word character, a no-break space is
    // white space). Case-insensitive scopes fold the classes as Go folds them ("ſ" is "s").
    static std::string asIcu(std::string_view pattern);
};

}
