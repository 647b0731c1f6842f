#include "core/secrets/SensitiveDataDetector.h"

#include <algorithm>
#include <cmath>

#include <unicode/locid.h>
#include <unicode/uchar.h>

#include "core/base/Regex.h"
#include "core/base/UnicodeText.h"
#include "core/secrets/GitleaksMatcher.h"
#include "core/secrets/LinearSecretPatterns.h"

namespace morvel {

namespace {

std::optional<Regex> compiled(const char* pattern)
{
    // A pattern the engine refuses counts as not firing.
    return Regex::compile(pattern);
}

bool foundBy(const std::optional<Regex>& regex, const icu::UnicodeString& text) { return regex && regex->found(text); }

// A case-sensitive pattern and a literal that every match of it contains: where the literal is
// missing the pattern cannot match, and is not run.
struct LiteralPattern {
    const char16_t* literal;
    std::optional<Regex> regex;

    bool found(const icu::UnicodeString& text) const { return text.indexOf(literal) >= 0 && foundBy(regex, text); }
};

bool isAscii(const icu::UnicodeString& text)
{
    const char16_t* units = text.getBuffer();
    return std::all_of(units, units + text.length(), [](char16_t c) { return c < 0x80; });
}

}

std::optional<SensitiveDataDetector::Match> SensitiveDataDetector::detect(std::string_view text)
{
    // Every character takes at least one byte, so a short text needs no counting.
    const std::string_view examined =
        text.size() > maxCharacters ? UnicodeText::graphemePrefix(text, maxCharacters) : text;
    const icu::UnicodeString prepared = UnicodeText::toUnicode(UnicodeText::trimmed(examined));
    if (prepared.isEmpty())
        return std::nullopt;
    if (hasPrivateKey(prepared))
        return Match{"private key"};
    if (hasVendorKeyOrToken(prepared))
        return Match{"API key"};
    if (LinearSecretPatterns::hasJsonWebToken(prepared))
        return Match{"token"};
    if (LinearSecretPatterns::hasEnvSecretLine(prepared) || LinearSecretPatterns::envAssignmentCount(prepared, 2) >= 2)
        return Match{".env file"};
    if (hasCreditCard(prepared))
        return Match{"credit card"};
    if (GitleaksMatcher::firstFinding(UnicodeText::toUtf8(prepared),
                                      [](const std::string& id) { return id != "generic-api-key"; }))
        return Match{"API key"};
    if (hasGenericSecret(prepared))
        return Match{"secret"};
    return std::nullopt;
}

bool SensitiveDataDetector::isSensitive(std::string_view text) { return detect(text).has_value(); }

void SensitiveDataDetector::prepare()
{
    const icu::UnicodeString sample = icu::UnicodeString::fromUTF8("password = 4111 1111 1111 1111");
    hasPrivateKey(sample);
    hasVendorKeyOrToken(sample);
    hasCreditCard(sample);
    hasGenericSecret(sample);
    GitleaksMatcher::loaded();
}

bool SensitiveDataDetector::hasPrivateKey(const icu::UnicodeString& text)
{
    static const auto pem = compiled("-----BEGIN [A-Z0-9 ]*PRIVATE KEY-----");
    return foundBy(pem, text) || text.indexOf(u"-----BEGIN OPENSSH PRIVATE KEY-----") >= 0
           || text.indexOf(u"PGP PRIVATE KEY BLOCK") >= 0;
}

bool SensitiveDataDetector::hasVendorKeyOrToken(const icu::UnicodeString& text)
{
    static const LiteralPattern patterns[] = {
        {u"sk-", compiled("\\bsk-(?:proj-)?[A-Za-z0-9_\\-]{16,}")},
        {u"AKIA", compiled("\\bAKIA[0-9A-Z]{16}\\b")},
        {u"ASIA", compiled("\\bASIA[0-9A-Z]{16}\\b")},
        {u"ghp_", compiled("\\bghp_[A-Za-z0-9]{20,}\\b")},
        {u"gho_", compiled("\\bgho_[A-Za-z0-9]{20,}\\b")},
        {u"gh", compiled("\\bgh[usr]_[A-Za-z0-9]{20,}\\b")},
        {u"github_pat_", compiled("\\bgithub_pat_[A-Za-z0-9_]{20,}\\b")},
        {u"xox", compiled("\\bxox[baprs]-[A-Za-z0-9\\-]{10,}")},
        {u"AIza", compiled("\\bAIza[A-Za-z0-9_\\-]{35}\\b")},
        {u"Bearer", compiled("\\bBearer\\s+[A-Za-z0-9._\\-]{16,}")},
    };
    return std::any_of(std::begin(patterns), std::end(patterns),
                       [&](const LiteralPattern& pattern) { return pattern.found(text); });
}

bool SensitiveDataDetector::hasCreditCard(const icu::UnicodeString& text)
{
    // A number of its own: digits glued to letters are a piece of a hash, a base64 run or a name,
    // where one run in ten passes Luhn by chance.
    static const auto card = compiled("(?<!\\w)(?:\\d[ -]?){13,19}(?!\\w)");
    if (!card)
        return false;
    for (const auto& match : card->allMatches(text)) {
        const Utf16Range range = match.range();
        icu::UnicodeString digits;
        for (int32_t i = range.start; i < range.end; i = text.moveIndex32(i, 1)) {
            const UChar32 c = text.char32At(i);
            if (UnicodeText::isNumber(c))
                digits.append(c);
        }
        const int32_t count = digits.countChar32();
        if (count >= 13 && count <= 19 && fromCardIssuer(digits) && luhnValid(digits))
            return true;
    }
    return false;
}

bool SensitiveDataDetector::fromCardIssuer(const icu::UnicodeString& digits)
{
    const int32_t first = digits.isEmpty() ? -1 : u_charDigitValue(digits.char32At(0));
    return first >= 2 && first <= 6;
}

bool SensitiveDataDetector::luhnValid(const icu::UnicodeString& digits)
{
    long long sum = 0;
    int position = 0;
    for (int32_t i = digits.length(); i > 0; ++position) {
        i = digits.moveIndex32(i, -1);
        const double numeric = u_getNumericValue(digits.char32At(i));
        if (numeric == U_NO_NUMERIC_VALUE || numeric < 0 || numeric != std::floor(numeric))
            return false;
        const auto value = static_cast<long long>(numeric);
        if (position % 2 == 0)
            sum += value;
        else
            sum += value >= 5 ? 2 * value - 9 : 2 * value;
    }
    return sum % 10 == 0;
}

bool SensitiveDataDetector::hasGenericSecret(const icu::UnicodeString& text)
{
    static const auto generic =
        compiled("(?i)\\b(api[_-]?key|secret|token|password|passwd|access[_-]?key|client[_-]?secret)\\b\\s*[:=]\\s*"
                 "[\"']?\\S{12,}");
    // In ASCII text a match needs one of these words (in any case) and a ":" or "=". Other text
    // goes straight to the pattern: case-insensitive matching folds characters such as U+017F.
    if (isAscii(text)) {
        icu::UnicodeString lower(text);
        lower.toLower(icu::Locale::getRoot());
        const bool hasName = lower.indexOf(u"key") >= 0 || lower.indexOf(u"secret") >= 0 || lower.indexOf(u"token") >= 0
                             || lower.indexOf(u"passw") >= 0;
        if (!hasName || (text.indexOf(u':') < 0 && text.indexOf(u'=') < 0))
            return false;
    }
    return foundBy(generic, text);
}

}
