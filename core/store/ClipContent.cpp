#include "core/store/ClipContent.h"

#include "core/store/CanonicalEquality.h"
#include "core/base/Deflate.h"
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

// The first byte of a text's stored form (a JSON form starts with "{").
constexpr char kPlainText = '\x01';
constexpr char kDeflatedText = '\x02';
// A shorter text is kept as it is: deflating would save it a few bytes and cost every start.
constexpr std::size_t kDeflateFrom = 256;

void appendLength(std::string& out, std::size_t length)
{
    do {
        const auto low = static_cast<unsigned char>(length & 0x7F);
        length >>= 7;
        out += static_cast<char>(length ? low | 0x80 : low);
    } while (length);
}

// The length at the start of `bytes`, which it then leaves out.
std::optional<std::size_t> takeLength(std::string_view& bytes)
{
    std::size_t length = 0;
    for (unsigned shift = 0; shift < 64 && !bytes.empty(); shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes.front());
        bytes.remove_prefix(1);
        length |= std::size_t{byte & 0x7Fu} << shift;
        if (!(byte & 0x80))
            return length;
    }
    return std::nullopt;
}

std::string encodeValidText(std::string_view text)
{
    if (text.size() >= kDeflateFrom) {
        if (const auto deflated = Deflate::compress(text)) {
            std::string out(1, kDeflatedText);
            appendLength(out, text.size());
            if (out.size() + deflated->size() < text.size() + 1)
                return out + *deflated;
        }
    }
    std::string out;
    out.reserve(text.size() + 1);
    out += kPlainText;
    out += text;
    return out;
}

// A text in a form encodeValidText() writes; nothing for any other form.
std::optional<std::string> compactText(std::string_view stored)
{
    if (stored.empty() || (stored.front() != kPlainText && stored.front() != kDeflatedText))
        return std::nullopt;
    std::optional<std::string> text;
    std::string_view rest = stored.substr(1);
    if (stored.front() == kPlainText) {
        text = std::string(rest);
    } else if (const auto length = takeLength(rest)) {
        text = Deflate::inflate(rest, *length);
    }
    if (!text || !UnicodeText::isValidUtf8(*text))
        return std::nullopt;
    return text;
}

constexpr std::string_view kTextHead = R"({"text":{"_0":")", kTextTail = R"("}})";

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

// The text of {"text":{"_0":"..."}} as this program wrote it (escapes for quote, backslash, slash
// and control characters only), read without the JSON library, which is slow for a store of them.
// Nothing for any other form, which the library then reads (or refuses).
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
            if (value >= 0x80)  // beyond what this program wrote so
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

ClipContent ClipContent::makeText(std::shared_ptr<const HeldText> text)
{
    ClipContent content;
    if (text && !text->view().empty())
        content.value_ = std::move(text);
    return content;
}

std::optional<std::string> ClipContent::payloadName() const
{
    if (isText())
        return std::nullopt;
    return std::string(value());
}

std::string ClipContent::encode() const
{
    if (isText() && UnicodeText::isValidUtf8(value()))
        return encodeValidText(value());
    nlohmann::json payload = nlohmann::json::object();
    if (isText()) {
        payload["_0"] = std::string(value());
    } else {
        payload["filename"] = std::string(value());
        if (kind_ == Kind::file)
            payload["originalName"] = originalName();
    }
    nlohmann::json top = nlohmann::json::object();
    top[std::string(nameOf(ClipContent::kindNames, kind_))] = std::move(payload);
    // Invalid UTF-8 is replaced rather than thrown on; stored texts are valid UTF-8.
    return top.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<ClipContent> ClipContent::decode(std::string_view stored)
{
    if (auto text = compactText(stored))
        return makeText(std::move(*text));
    if (auto text = plainText(stored))
        return makeText(std::move(*text));
    nlohmann::json top = nlohmann::json::parse(stored, nullptr, false);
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
