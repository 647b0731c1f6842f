// Cutting long bridge replies into chunk messages.
#include <algorithm>
#include <array>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include "core/base/JsonWriter.h"
#include "core/base/UnicodeText.h"
#include "core/bridge/BridgeProtocol.h"

namespace morvel {

namespace {

// Bytes the writer spends on each byte of a string (ASCII escapes; UTF-8 goes raw).
constexpr std::array<unsigned char, 256> escapedSizes = [] {
    std::array<unsigned char, 256> sizes{};
    for (int b = 0; b < 256; ++b)
        sizes[b] = b < 0x20 ? 6 : 1;
    for (unsigned char b : {'\b', '\f', '\n', '\r', '\t', '"', '\\', '/'})
        sizes[b] = 2;
    return sizes;
}();

std::size_t escapedSize(unsigned char b) { return escapedSizes[b]; }

std::size_t escapedSize(std::string_view bytes)
{
    std::size_t size = 0;
    for (unsigned char b : bytes)
        size += escapedSize(b);
    return size;
}

// Writes valid UTF-8 as the inside of a JSON string, exactly as JsonWriter does.
void appendEscaped(std::string& out, std::string_view bytes)
{
    constexpr char hex[] = "0123456789abcdef";
    std::size_t plain = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (escapedSize(b) == 1)
            continue;
        out.append(bytes.substr(plain, i - plain));
        plain = i + 1;
        out += '\\';
        switch (b) {
        case '\b':
            out += 'b';
            break;
        case '\f':
            out += 'f';
            break;
        case '\n':
            out += 'n';
            break;
        case '\r':
            out += 'r';
            break;
        case '\t':
            out += 't';
            break;
        case '"':
        case '\\':
        case '/':
            out += char(b);
            break;
        default:
            out += "u00";
            out += hex[b >> 4];
            out += hex[b & 0xF];
        }
    }
    out.append(bytes.substr(plain));
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

struct Piece {
    std::size_t begin = 0;
    std::size_t end = 0;
    // Bytes of the piece once escaped.
    std::size_t written = 0;
};

// Collects pieces of at most `maxCharacters` characters and `budget` escaped bytes each.
class PieceCutter {
public:
    PieceCutter(std::string_view text, std::size_t maxCharacters, std::size_t budget)
        : text_(text)
        , maxCharacters_(maxCharacters)
        , budget_(budget)
    {
    }

    void addCodePoint(std::size_t begin, std::size_t end)
    {
        // Bytes of a longer UTF-8 sequence are written as they are.
        add(begin, end, end - begin == 1 ? escapedSize(static_cast<unsigned char>(text_[begin])) : end - begin);
    }

    void addCluster(std::size_t begin, std::size_t end)
    {
        const std::size_t size = escapedSize(text_.substr(begin, end - begin));
        if (size <= budget_) {
            add(begin, end, size);
            return;
        }
        // A cluster longer than a whole message is cut between its code points.
        for (std::size_t i = begin; i < end;) {
            std::size_t j = i + 1;
            while (j < end && isContinuation(text_[j]))
                ++j;
            add(i, j, escapedSize(text_.substr(i, j - i)));
            i = j;
        }
    }

    std::vector<Piece> finish()
    {
        if (characters_ > 0)
            pieces_.push_back(current_);
        return std::move(pieces_);
    }

private:
    void add(std::size_t begin, std::size_t end, std::size_t size)
    {
        if (characters_ > 0 && (characters_ == maxCharacters_ || current_.written + size > budget_)) {
            pieces_.push_back(current_);
            current_ = {begin, begin, 0};
            characters_ = 0;
        }
        current_.end = end;
        current_.written += size;
        ++characters_;
    }

    std::string_view text_;
    std::size_t maxCharacters_;
    std::size_t budget_;
    std::vector<Piece> pieces_;
    Piece current_;
    std::size_t characters_ = 0;
};

// A code point that, next to another such code point, always has a cluster boundary between
// them (no rule but "break everywhere else" joins them). CR is left out for CR LF.
bool standsAloneUncached(UChar32 c)
{
    if (c == '\r')
        return false;
    const auto kind = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
    return (kind == U_GCB_OTHER || kind == U_GCB_CONTROL || kind == U_GCB_LF)
           && !u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC);
}

bool standsAlone(UChar32 c)
{
    static const std::vector<bool> basicPlane = [] {
        std::vector<bool> table(0x10000);
        for (UChar32 cp = 0; cp < 0x10000; ++cp)
            table[std::size_t(cp)] = standsAloneUncached(cp);
        return table;
    }();
    return c < 0x10000 ? basicPlane[std::size_t(c)] : standsAloneUncached(c);
}

// Feeds the grapheme clusters of valid UTF-8 to a cutter. Between two code points that stand
// alone there is always a boundary, so most text needs no break iterator; only stretches with
// combining marks, joiners, emoji, flags, Hangul jamo and the like go through ICU.
void cutIntoPieces(std::string_view text, PieceCutter& cutter)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));

    // [zoneStart, i) holds code points not yet handed on; it ends at a certain boundary.
    auto flush = [&](std::size_t zoneStart, std::size_t zoneEnd, bool single) {
        if (single) {
            cutter.addCodePoint(zoneStart, zoneEnd);
            return;
        }
        if (!iterator) {
            cutter.addCluster(zoneStart, zoneEnd);
            return;
        }
        UErrorCode textStatus = U_ZERO_ERROR;
        UText* ut = utext_openUTF8(nullptr, text.data() + zoneStart, std::int64_t(zoneEnd - zoneStart), &textStatus);
        iterator->setText(ut, textStatus);
        if (U_FAILURE(textStatus)) {
            cutter.addCluster(zoneStart, zoneEnd);
        } else {
            std::int32_t from = iterator->first();
            for (std::int32_t to = iterator->next(); to != icu::BreakIterator::DONE; to = iterator->next()) {
                cutter.addCluster(zoneStart + std::size_t(from), zoneStart + std::size_t(to));
                from = to;
            }
        }
        utext_close(ut);
    };

    const std::size_t n = text.size();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::size_t zoneStart = 0;
    bool singleCodePoint = true;
    bool previousAlone = false;
    for (std::size_t i = 0; i < n;) {
        if (i == zoneStart && bytes[i] < 0x80 && bytes[i] != '\r') {
            // A run of ASCII (no CR): every byte but the last, which may join what follows,
            // is a character of its own.
            std::size_t run = i + 1;
            while (run < n && bytes[run] < 0x80 && bytes[run] != '\r')
                ++run;
            const std::size_t last = run == n ? n : run - 1;
            for (; i < last; ++i)
                cutter.addCodePoint(i, i + 1);
            zoneStart = i;
            if (i == n)
                break;
        }
        std::size_t next = i + 1;
        bool alone;
        if (bytes[i] < 0x80) {
            alone = bytes[i] != '\r';
        } else {
            std::int64_t end = std::int64_t(i);
            UChar32 c;
            U8_NEXT(bytes, end, std::int64_t(n), c);
            next = std::size_t(end);
            alone = standsAlone(c);
        }
        if (i > zoneStart) {
            if (previousAlone && alone) {
                flush(zoneStart, i, singleCodePoint);
                zoneStart = i;
                singleCodePoint = true;
            } else {
                singleCodePoint = false;
            }
        }
        previousAlone = alone;
        i = next;
    }
    if (zoneStart < n)
        flush(zoneStart, n, singleCodePoint);
}

}

std::vector<std::string> BridgeProtocol::messages(std::string_view forReply, std::string_view id, std::int64_t limit)
{
    const std::string idText(id);
    if (forReply.empty())
        return {error(idText, ErrorCode::failed)};
    if (std::int64_t(forReply.size()) <= limit)
        return {std::string(forReply)};
    if (!UnicodeText::isValidUtf8(forReply))
        return {error(idText, ErrorCode::failed)};

    // Written by hand into buffers of the right size: these messages can come to tens of
    // megabytes. The id is the same in every message.
    const std::string idJson = JsonWriter::write(nlohmann::json(idText)).value_or("\"\"");
    constexpr std::string_view head = "{\"chunk\":\"";
    constexpr std::string_view afterChunk = "\",\"id\":";
    constexpr std::string_view beforeIndex = ",\"index\":";
    constexpr std::string_view beforeTotal = ",\"total\":";
    constexpr std::size_t maxDigits = 20;
    const std::size_t overhead =
        head.size() + afterChunk.size() + idJson.size() + beforeIndex.size() + beforeTotal.size() + 2 * maxDigits + 1;

    // Pieces hold at most this many characters, and their message at most `limit` bytes
    // (a character can take far more than the usual six bytes once written). There is room
    // for at least one code point whatever the id costs.
    const std::size_t pieceCharacters = std::size_t(std::max<std::int64_t>((limit - 256) / 6, 1));
    const std::size_t budget = std::size_t(std::max<std::int64_t>(limit - std::int64_t(overhead), 6));
    PieceCutter cutter(forReply, pieceCharacters, budget);
    cutIntoPieces(forReply, cutter);
    const std::vector<Piece> pieces = cutter.finish();

    const std::string total = std::to_string(pieces.size());
    std::vector<std::string> result;
    result.reserve(pieces.size());
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        const Piece& piece = pieces[index];
        std::string message;
        message.reserve(overhead + piece.written);
        message += head;
        appendEscaped(message, forReply.substr(piece.begin, piece.end - piece.begin));
        message += afterChunk;
        message += idJson;
        message += beforeIndex;
        message += std::to_string(index);
        message += beforeTotal;
        message += total;
        message += '}';
        result.push_back(std::move(message));
    }
    return result;
}

}
