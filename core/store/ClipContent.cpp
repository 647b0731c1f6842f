#include "core/store/ClipContent.h"

#include "core/store/CanonicalEquality.h"
#include "core/base/NamedEnum.h"
#include "core/base/UnicodeText.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace morvel {

namespace {

using Kind = ClipContent::Kind;

// Moves the text out of the parsed document, which is not used again.
std::optional<std::string> takeString(nlohmann::json& object, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return std::move(it->get_ref<std::string&>());
}

// The bytes a JSON string escapes as the encoder below writes them: quote, backslash and the
// control characters; everything else is copied.
std::size_t escapedLength(unsigned char c)
{
    if (c == '"' || c == '\\' || c == '\b' || c == '\t' || c == '\n' || c == '\f' || c == '\r')
        return 2;
    return c < 0x20 ? 6 : 1;
}

constexpr std::string_view kTextHead = R"({"text":{"_0":")", kTextTail = R"("}})";

// The bytes of `part` as the JSON library escapes them in a string, appended to `out`. Byte by
// byte, so a text may be cut anywhere, even inside a character.
void appendEscaped(std::string& out, std::string_view part)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::size_t run = 0;  // the start of the bytes copied as they are
    for (std::size_t i = 0; i < part.size(); ++i) {
        const auto byte = static_cast<unsigned char>(part[i]);
        const std::size_t length = escapedLength(byte);
        if (length == 1)
            continue;
        out.append(part.substr(run, i - run));
        run = i + 1;
        out += '\\';
        if (length == 6) {
            out += "u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
            continue;
        }
        out += byte == '\b'   ? 'b'
               : byte == '\t' ? 't'
               : byte == '\n' ? 'n'
               : byte == '\f' ? 'f'
               : byte == '\r' ? 'r'
                              : part[i];
    }
    out.append(part.substr(run));
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text of {"text":{"_0":"..."}} as the encoder above writes it (escapes for quote, backslash,
// slash and control characters only), read without the JSON library: nearly every record is
// such, and the library took half of a start's reading. Nothing for any other form, which the
// library then reads (or refuses) as before.
std::optional<std::string> plainText(std::string_view json)
{
    if (json.size() < kTextHead.size() + kTextTail.size() || !json.starts_with(kTextHead) || !json.ends_with(kTextTail))
        return std::nullopt;
    const std::string_view body = json.substr(kTextHead.size(), json.size() - kTextHead.size() - kTextTail.size());
    std::string out;
    out.reserve(body.size());
    std::size_t run = 0;  // the start of the bytes copied as they are
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto byte = static_cast<unsigned char>(body[i]);
        if (byte == '"' || byte < 0x20)
            return std::nullopt;
        if (byte != '\\')
            continue;
        out.append(body.substr(run, i - run));
        if (++i >= body.size())
            return std::nullopt;
        switch (body[i]) {
        case '"':
        case '\\':
        case '/':
            out += body[i];
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            if (i + 4 >= body.size())
                return std::nullopt;
            int value = 0;
            for (int k = 1; k <= 4; ++k) {
                const int digit = hexDigit(body[i + static_cast<std::size_t>(k)]);
                if (digit < 0)
                    return std::nullopt;
                value = value * 16 + digit;
            }
            if (value >= 0x80)  // beyond what the encoder writes so
                return std::nullopt;
            out += static_cast<char>(value);
            i += 4;
            break;
        }
        default:
            return std::nullopt;
        }
        run = i + 1;
    }
    out.append(body.substr(run));
    if (!UnicodeText::isValidUtf8(out))
        return std::nullopt;
    return out;
}

}

const std::string& ClipContent::empty()
{
    static const std::string none;
    return none;
}

std::optional<std::string> ClipContent::payloadName() const
{
    if (isText())
        return std::nullopt;
    return value();
}

std::string ClipContent::encode() const
{
    if (isText() && UnicodeText::isValidUtf8(value()))
        return encodeText(value());
    nlohmann::json payload = nlohmann::json::object();
    if (isText()) {
        payload["_0"] = value();
    } else {
        payload["filename"] = value();
        if (kind_ == Kind::file)
            payload["originalName"] = originalName();
    }
    nlohmann::json top = nlohmann::json::object();
    top[std::string(nameOf(ClipContent::kindNames, kind_))] = std::move(payload);
    // Invalid UTF-8 is replaced rather than thrown on; stored texts are valid UTF-8.
    return top.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::size_t ClipContent::encodedTextSize(std::string_view text)
{
    std::size_t size = kTextHead.size() + kTextTail.size();
    for (const char c : text)
        size += escapedLength(static_cast<unsigned char>(c));
    return size;
}

std::string ClipContent::encodeText(std::string_view text)
{
    std::string out;
    out.reserve(encodedTextSize(text));
    encodeText(text, text.size(), [&out](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

bool ClipContent::encodeText(std::string_view text, std::size_t pieceBytes,
                             const std::function<bool(std::string_view)>& write)
{
    std::string piece(kTextHead);
    const std::size_t step = std::max<std::size_t>(pieceBytes, 1);
    for (std::size_t start = 0; start < text.size(); start += step) {
        appendEscaped(piece, text.substr(start, step));
        if (!write(piece))
            return false;
        piece.clear();
    }
    piece += kTextTail;
    return write(piece);
}

std::optional<ClipContent> ClipContent::decode(std::string_view json)
{
    if (auto text = plainText(json))
        return makeText(std::move(*text));
    nlohmann::json top = nlohmann::json::parse(json, nullptr, false);
    if (top.is_discarded() || !top.is_object())
        return std::nullopt;
    nlohmann::json* payload = nullptr;
    Kind kind = Kind::text;
    for (const auto& [k, name] : ClipContent::kindNames) {
        const auto it = top.find(name);
        if (it == top.end())
            continue;
        if (payload)
            return std::nullopt;
        payload = &*it;
        kind = k;
    }
    if (!payload || !payload->is_object())
        return std::nullopt;
    auto value = takeString(*payload, kind == Kind::text ? "_0" : "filename");
    if (!value)
        return std::nullopt;
    HeapOptional<std::string> original;
    if (kind == Kind::file) {
        auto name = takeString(*payload, "originalName");
        if (!name)
            return std::nullopt;
        original = std::move(*name);
    }
    return ClipContent(kind, std::move(*value), std::move(original));
}

bool operator==(const ClipContent& a, const ClipContent& b)
{
    return a.kind_ == b.kind_ && (a.value_ == b.value_ || canonicallyEqual(a.value(), b.value()))
           && canonicallyEqual(a.originalName(), b.originalName());
}

}
