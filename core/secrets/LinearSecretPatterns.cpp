#include "core/secrets/LinearSecretPatterns.h"

#include <array>
#include <optional>

#include <unicode/uchar.h>

#include "core/base/Regex.h"

namespace morvel {

namespace {

// Every White_Space character (ICU's \s) is in the BMP, so one code unit is one character here.
bool isSpace(char16_t c) { return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); }

// The characters after which (?m)^ matches.
bool isLineTerminator(char16_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool isCapital(char16_t c) { return c >= u'A' && c <= u'Z'; }

bool isNameChar(char16_t c) { return isCapital(c) || (c >= u'0' && c <= u'9') || c == u'_'; }

bool isTokenChar(char16_t c) { return isNameChar(c) || (c >= u'a' && c <= u'z') || c == u'-'; }

class Scanner {
public:
    explicit Scanner(const icu::UnicodeString& text) : text_(text), n_(text.length()) {}

    // The end of the first match at or after `from` of an assignment line; `secretName` asks for
    // envSecretLinePattern, otherwise envAssignmentPattern.
    std::optional<int32_t> findAssignment(int32_t from, bool secretName) const
    {
        for (int32_t s = from; s < n_; ++s) {
            if (!isCapital(text_[s]) || (s > 0 && isNameChar(text_[s - 1])) || !lineStartBefore(s, from))
                continue;
            int32_t e = s;
            while (e < n_ && isNameChar(text_[e]))
                ++e;
            const bool nameFits = secretName ? containsSecretWord(s + 1, e) : e - s >= 3;
            if (nameFits) {
                if (auto end = valueAfter(e, secretName))
                    return end;
            }
            s = e;
        }
        return std::nullopt;
    }

private:
    // Whether ^\s*(export\s+)? can end at `s`, with ^ at or after `from`.
    bool lineStartBefore(int32_t s, int32_t from) const
    {
        const int32_t q = spaceRunStart(s);
        if (lineStartIn(q, s, from))
            return true;
        if (q == s || q < 6 || text_.compare(q - 6, 6, icu::UnicodeString(u"export")) != 0)
            return false;
        return lineStartIn(spaceRunStart(q - 6), q - 6, from);
    }

    int32_t spaceRunStart(int32_t end) const
    {
        while (end > 0 && isSpace(text_[end - 1]))
            --end;
        return end;
    }

    // Whether a ^ position at or after `from` lies in [a, b], where text[a, b) is white space.
    bool lineStartIn(int32_t a, int32_t b, int32_t from) const
    {
        for (int32_t i = b; i > a; --i) {
            if (isLineTerminator(text_[i - 1]))
                return i >= from;
        }
        return a == 0 && from == 0;
    }

    bool containsSecretWord(int32_t start, int32_t end) const
    {
        static constexpr std::array<const char16_t*, 9> words{u"KEY", u"SECRET",     u"TOKEN",   u"PASSWORD", u"PASSWD",
                                                              u"API", u"CREDENTIAL", u"PRIVATE", u"AWS"};
        for (const char16_t* word : words) {
            const icu::UnicodeString w(word);
            if (end - start >= w.length() && text_.indexOf(w, start, end - start) >= 0)
                return true;
        }
        return false;
    }

    // \s*[:=]\s*\S (or \s*=\s*\S) from `e`: the end of the match, or nothing.
    std::optional<int32_t> valueAfter(int32_t e, bool colonToo) const
    {
        int32_t t = e;
        while (t < n_ && isSpace(text_[t]))
            ++t;
        if (t >= n_ || !(text_[t] == u'=' || (colonToo && text_[t] == u':')))
            return std::nullopt;
        ++t;
        while (t < n_ && isSpace(text_[t]))
            ++t;
        if (t >= n_)
            return std::nullopt;
        return text_.moveIndex32(t, 1);
    }

    const icu::UnicodeString& text_;
    const int32_t n_;
};

}

bool LinearSecretPatterns::hasEnvSecretLine(const icu::UnicodeString& text)
{
    return Scanner(text).findAssignment(0, true).has_value();
}

int LinearSecretPatterns::envAssignmentCount(const icu::UnicodeString& text, int limit)
{
    const Scanner scanner(text);
    int count = 0;
    for (int32_t from = 0; count < limit;) {
        const auto end = scanner.findAssignment(from, false);
        if (!end)
            break;
        ++count;
        from = *end;
    }
    return count;
}

bool LinearSecretPatterns::hasJsonWebToken(const icu::UnicodeString& text)
{
    // ICU decides where \beyJ starts a token; the rest is ASCII and checked by hand. Every start
    // inside one run of token characters reaches the same run end, so each run is judged once.
    static const Regex start = *Regex::compile("\\beyJ[A-Za-z0-9_\\-]");
    const int32_t n = text.length();
    auto runEnd = [&](int32_t i) {
        while (i < n && isTokenChar(text[i]))
            ++i;
        return i;
    };
    for (int32_t from = 0; from < n;) {
        const auto match = start.firstMatch(text, from);
        if (!match)
            return false;
        const int32_t e1 = runEnd(match->range().start);
        if (e1 < n && text[e1] == u'.') {
            const int32_t e2 = runEnd(e1 + 1);
            if (e2 > e1 + 1 && e2 < n && text[e2] == u'.' && e2 + 1 < n && isTokenChar(text[e2 + 1]))
                return true;
        }
        from = e1;
    }
    return false;
}

}
