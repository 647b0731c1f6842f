/*
 * Adds the calling browser's name and ID to a JSON request by splicing text. A strict
 * recursive-descent scan walks the payload once and records the byte range and key of each
 * top-level member; the annotation then copies those ranges into a new object and appends its own
 * members at the end. The parsing methods share one cursor: each starts at its token and, on
 * success, leaves the cursor just past it. After a failure the cursor means nothing, and the
 * payload goes back as it came.
 */
#include "bridge/host/RequestAnnotation.h"

#include <algorithm>
#include <vector>

#include "core/base/JsonWriter.h"
#include "core/base/UnicodeText.h"

namespace morvel {

namespace {

// Checks a JSON text strictly and notes where the members of its top-level object lie, so the
// request can be annotated by splicing instead of parsing and writing all of it again.
class Scanner {
public:
    // A half-open byte range in the scanned text: in {"a":1} the member runs from 1 to 6.
    struct Member {
        std::size_t begin = 0;  // the key's opening quote
        std::size_t end = 0;    // just after the value
        std::string key;        // decoded; empty for long keys, which are never ours
    };

    // Keeps a view only, so the text must stay alive and unchanged for as long as the offsets are
    // used on it.
    explicit Scanner(std::string_view text) : text_(text) {}

    // True for one JSON object and nothing else but white space.
    bool topLevelObject()
    {
        skipSpace();
        if (peek() != '{')
            return false;
        // The outer object counts as depth 1. Only this call passes a list, so members of nested
        // objects are checked but not recorded.
        if (!object(1, &members_))
            return false;
        closingBrace_ = position_ - 1;
        skipSpace();
        return position_ == text_.size();
    }

    const std::vector<Member>& members() const { return members_; }
    std::size_t openingBrace() const { return openingBrace_; }
    std::size_t closingBrace() const { return closingBrace_; }

private:
    // NUL stands for the end of the text; no grammar rule accepts it, so a truncated text fails
    // without a bounds check in each caller.
    char peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }

    void skipSpace()
    {
        while (position_ < text_.size()
               && (text_[position_] == ' ' || text_[position_] == '\t' || text_[position_] == '\n'
                   || text_[position_] == '\r'))
            ++position_;
    }

    bool value(int depth)
    {
        skipSpace();
        switch (peek()) {
        case '{':
            return object(depth + 1, nullptr);
        case '[':
            return array(depth + 1);
        case '"':
            return string(nullptr);
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    // Entered on the opening brace. The depth limit bounds the recursion through value(), and so
    // the stack used. After a comma the loop demands another key, so {"a":1,} fails.
    bool object(int depth, std::vector<Member>* members)
    {
        if (depth > BridgeProtocol::maxNestingDepth)
            return false;
        if (members)
            openingBrace_ = position_;
        ++position_;
        skipSpace();
        if (peek() == '}') {
            ++position_;
            return true;
        }
        for (;;) {
            skipSpace();
            Member member;
            member.begin = position_;
            if (peek() != '"' || !string(members ? &member.key : nullptr))
                return false;
            skipSpace();
            if (peek() != ':')
                return false;
            ++position_;
            if (!value(depth))
                return false;
            member.end = position_;
            if (members)
                members->push_back(std::move(member));
            skipSpace();
            if (peek() == '}') {
                ++position_;
                return true;
            }
            if (peek() != ',')
                return false;
            ++position_;
        }
    }

    bool array(int depth)
    {
        if (depth > BridgeProtocol::maxNestingDepth)
            return false;
        ++position_;
        skipSpace();
        if (peek() == ']') {
            ++position_;
            return true;
        }
        for (;;) {
            if (!value(depth))
                return false;
            skipSpace();
            if (peek() == ']') {
                ++position_;
                return true;
            }
            if (peek() != ',')
                return false;
            ++position_;
        }
    }

    // A string; its decoded text into `decoded` when it is short (keys we look for are).
    bool string(std::string* decoded)
    {
        const std::size_t start = ++position_;
        bool escaped = false;
        while (position_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[position_]);
            if (c == '"')
                break;
            if (c < 0x20)
                return false;
            if (c == '\\') {
                escaped = true;
                ++position_;
                const char e = peek();
                if (e == 'u') {
                    for (int k = 1; k <= 4; ++k) {
                        if (position_ + k >= text_.size()
                            || !std::isxdigit(static_cast<unsigned char>(text_[position_ + k])))
                            return false;
                    }
                    position_ += 4;
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos || e == '\0') {
                    return false;
                }
            }
            ++position_;
        }
        if (position_ >= text_.size())
            return false;
        const std::string_view raw = text_.substr(start, position_ - start);
        ++position_;
        if (decoded && raw.size() <= 96) {
            if (!escaped) {
                *decoded = raw;
            } else {
                // Rare: let the JSON library decode an escaped key.
                const auto parsed = nlohmann::json::parse("\"" + std::string(raw) + "\"", nullptr, false);
                // Half a surrogate pair passes the scan but not the library; the key then stays
                // empty and the member is copied as sent.
                if (parsed.is_string())
                    *decoded = parsed.get<std::string>();
            }
        }
        return true;
    }

    bool literal(std::string_view word)
    {
        if (text_.substr(position_, word.size()) != word)
            return false;
        position_ += word.size();
        return true;
    }

    bool number()
    {
        auto digits = [&] {
            const std::size_t from = position_;
            while (position_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[position_])))
                ++position_;
            return position_ > from;
        };
        if (peek() == '-')
            ++position_;
        // A leading zero stands alone: for 01 the scan stops after the 0, and the caller fails on
        // the 1, where it wants a comma or a closing bracket.
        if (peek() == '0')
            ++position_;
        else if (!digits())
            return false;
        if (peek() == '.') {
            ++position_;
            if (!digits())
                return false;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++position_;
            if (peek() == '+' || peek() == '-')
                ++position_;
            if (!digits())
                return false;
        }
        return true;
    }

    std::string_view text_;
    std::size_t position_ = 0;
    std::vector<Member> members_;
    std::size_t openingBrace_ = 0;
    std::size_t closingBrace_ = 0;
};

// Falls back to an empty JSON string, so that the request stays well formed when the text cannot
// be written.
std::string quoted(const std::string& text) { return JsonWriter::write(nlohmann::json(text)).value_or("\"\""); }

}

std::string RequestAnnotation::annotated(std::string payload,
                                         const std::optional<BridgeProtocol::BrowserIdentity>& browser)
{
    // The scanner looks at single bytes and does not check the encoding, so UTF-8 is settled
    // first.
    if (!browser || !UnicodeText::isValidUtf8(payload))
        return payload;
    Scanner scanner(payload);
    if (!scanner.topLevelObject())
        return payload;

    // The members as sent, less any "browserBundleID", then ours; written compactly.
    const auto& members = scanner.members();
    const bool hasBrowser =
        std::any_of(members.begin(), members.end(), [](const auto& m) { return m.key == "browser"; });
    std::string result;
    // Beyond the payload, the keys, quotes and commas add at most 34 bytes; escapes in the name
    // may take more, and the string then grows.
    result.reserve(payload.size() + 64 + browser->name.size() + browser->appID.size());
    result += '{';
    for (const auto& member : members) {
        // Drops every copy, also one spelled with escapes, so that only our value remains:
        // {"a":1,"browserBundleID":"x"} becomes {"a":1,"browser":"N","browserBundleID":"I"} for
        // name N and ID I.
        if (member.key == "browserBundleID")
            continue;
        if (result.size() > 1)
            result += ',';
        result.append(payload, member.begin, member.end - member.begin);
    }
    // The request as received can go before the reply is framed.
    std::string().swap(payload);
    // A size of 1 means only the opening brace is there, as for {} or when the sole member was
    // dropped; a comma would then break the JSON.
    if (result.size() > 1)
        result += ',';
    if (!hasBrowser)
        result += "\"browser\":" + quoted(browser->name) + ",";
    result += "\"browserBundleID\":" + quoted(browser->appID) + "}";
    return result;
}

}
