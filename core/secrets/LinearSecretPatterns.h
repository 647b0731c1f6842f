#pragma once
#include <unicode/unistr.h>

namespace morvel {

// Three of the detector's searches written to run in linear time. As regular expressions they are
// quadratic on long runs (a line of "KEYKEY...", thousands of blank lines, "eyJ-eyJ-..."), and the
// detector must not give up on a text (a secret would be kept). Each answers exactly what its
// pattern below answers under ICU.
struct LinearSecretPatterns {
    static constexpr const char* envSecretLinePattern =
        "(?m)^\\s*(export\\s+)?[A-Z][A-Z0-9_]*(KEY|SECRET|TOKEN|PASSWORD|PASSWD|API|CREDENTIAL|PRIVATE|AWS)"
        "[A-Z0-9_]*\\s*[:=]\\s*\\S";
    static constexpr const char* envAssignmentPattern = "(?m)^\\s*(export\\s+)?[A-Z][A-Z0-9_]{2,}\\s*=\\s*\\S";
    static constexpr const char* jsonWebTokenPattern = "\\beyJ[A-Za-z0-9_\\-]+\\.[A-Za-z0-9_\\-]+\\.[A-Za-z0-9_\\-]+";

    // Whether envSecretLinePattern matches anywhere.
    static bool hasEnvSecretLine(const icu::UnicodeString& text);
    // The number of non-overlapping matches of envAssignmentPattern, counting no further than `limit`.
    static int envAssignmentCount(const icu::UnicodeString& text, int limit);
    // Whether jsonWebTokenPattern matches anywhere.
    static bool hasJsonWebToken(const icu::UnicodeString& text);
};

}
