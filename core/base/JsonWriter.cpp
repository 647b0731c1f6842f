/*
 * Serialises an nlohmann::json tree by a depth-first walk that appends to a single string.
 * JsonWriter::write starts a Writer, whose write and writeContainer call each other for nested
 * values, while string values and object keys both go through writeString and its UTF-8 check. A
 * false result from a nested value passes straight up the recursion and the partly built text is
 * dropped, so the caller gets a complete document or nothing.
 */
#include "core/base/JsonWriter.h"

#include <cmath>

namespace morvel {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// Length of the valid UTF-8 sequence at `i`, or 0 when it is not one.
std::size_t utf8SequenceLength(const std::string& s, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    std::size_t length = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    // Lead bytes 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII
    // characters.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        // Only the second byte has a narrower range: after 0xE0 it starts at 0xA0 to exclude
        // overlong forms, and after 0xED it stops at 0x9F to exclude surrogates.
        lo = b0 == 0xE0 ? 0xA0 : 0x80;
        hi = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        // The same for four bytes: 0xF0 needs at least 0x90 to avoid overlong forms, and 0xF4
        // allows at most 0x8F, which caps the result at U+10FFFF.
        lo = b0 == 0xF0 ? 0x90 : 0x80;
        hi = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string is invalid; this also keeps the loop below in
    // bounds.
    if (i + length > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        const unsigned char first = k == 1 ? lo : 0x80;
        const unsigned char last = k == 1 ? hi : 0xBF;
        if (b < first || b > last) {
            return 0;
        }
    }
    return length;
}

void writeString(const std::string& s, std::string& out)
{
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceLength(s, i);
            if (length == 0) {
                // Only one byte is skipped, so decoding resumes at the next one: E2 82 followed by
                // 'A' gives two U+FFFD and then "A".
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(s, i, length);
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += "\\/";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hexDigits[c >> 4];
                out += hexDigits[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
}

class Writer {
public:
    explicit Writer(const JsonWriter::Style& style) : style_(style) {}

    bool write(const nlohmann::json& value, int depth)
    {
        switch (value.type()) {
        case nlohmann::json::value_t::object:
            return writeContainer(value, depth, '{', '}', true);
        case nlohmann::json::value_t::array:
            return writeContainer(value, depth, '[', ']', false);
        case nlohmann::json::value_t::string:
            writeString(value.get_ref<const std::string&>(), out_);
            return true;
        case nlohmann::json::value_t::number_float:
            // Checked before dump(), which would write null for infinity or NaN.
            if (!std::isfinite(value.get<double>())) {
                return false;
            }
            out_ += value.dump();
            return true;
        case nlohmann::json::value_t::discarded:
        case nlohmann::json::value_t::binary:
            return false;
        default:
            // null, booleans and integers.
            out_ += value.dump();
            return true;
        }
    }

    std::string take() { return std::move(out_); }

private:
    bool writeContainer(const nlohmann::json& value, int depth, char open, char close, bool isObject)
    {
        out_ += open;
        if (value.empty()) {
            out_ += close;
            return true;
        }
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) {
                out_ += style_.itemSeparator;
            }
            first = false;
            // The separator is already written, so the break follows the comma: with an indent of
            // 2, [1,2] puts "1," and "2" on lines of their own, two spaces in, and the closing
            // bracket at the outer depth.
            newline(depth + 1);
            if (isObject) {
                writeString(it.key(), out_);
                out_ += style_.keySeparator;
            }
            if (!write(it.value(), depth + 1)) {
                return false;
            }
        }
        newline(depth);
        out_ += close;
        return true;
    }

    void newline(int depth)
    {
        if (style_.indent < 0) {
            return;
        }
        out_ += '\n';
        out_.append(static_cast<std::size_t>(style_.indent * depth), ' ');
    }

    // Held by reference, so the style must outlive the Writer.
    const JsonWriter::Style& style_;
    std::string out_;
};

}

std::optional<std::string> JsonWriter::write(const nlohmann::json& value, const Style& style)
{
    Writer writer(style);
    if (!writer.write(value, 0)) {
        return std::nullopt;
    }
    // take() moves the buffer out, so it is the last call made on the writer.
    return writer.take();
}

}
