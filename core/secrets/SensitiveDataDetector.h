#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/unistr.h>

#include "core/secrets/GitleaksMatcher.h"

namespace morvel {

// Whether a copied text holds a secret, with one reason word. Pure; safe from any thread.
struct SensitiveDataDetector {
    struct Match {
        std::string kind;  // "private key", "API key", "token", ".env file", "credit card" or "secret"
        bool operator==(const Match&) const = default;
    };

    // Only this many characters of a text are examined.
    static constexpr std::size_t maxCharacters = 100000;

    // The reason word of the first check that fires, or nothing.
    static std::optional<Match> detect(std::string_view text);
    static bool isSensitive(std::string_view text);
    // Compiles the detector's own patterns and decodes the rule set now, so the first text is not
    // the one that pays for them (a few milliseconds); the rule set's patterns compile as texts
    // reach them.
    static void prepare();

    // The checks, each over the prepared text.
    static bool hasPrivateKey(const icu::UnicodeString& text);
    static bool hasVendorKeyOrToken(const icu::UnicodeString& text);
    static bool hasCreditCard(const icu::UnicodeString& text);
    static bool hasGenericSecret(const icu::UnicodeString& text);
    // Whether a card number's first digit is that of a payment card's issuer: 2 to 6, the industries
    // of banking, finance, travel and retail (ISO/IEC 7812). Time stamps and generated ids begin
    // with 1 for years to come.
    static bool fromCardIssuer(const icu::UnicodeString& digits);
    // Luhn checksum over a string of digits (any script); empty is valid.
    static bool luhnValid(const icu::UnicodeString& digits);
};

}
