// Cutting long bridge replies into chunk messages.
#include <algorithm>
#include <array>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include "core/base/JsonWriter.h"
#include "core/base/UnicodeText.h"
#include "core/policies/BridgeProtocol.h"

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

std::size_t escapedSize(std::string_view bytes)
{
    std::size_t size = 0;
    for (unsigned char b : bytes)
        size += escapedSizes[b];
    return size;
}

bool isAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

// Walks the grapheme clusters of valid UTF-8, calling f(begin, end) for each. Two ASCII bytes
// always have a cluster boundary between them (except CR LF), so ASCII runs need no break
// iterator; only the stretches around other characters go through ICU.
class ClusterWalker {
public:
    ClusterWalker()
    {
        UErrorCode status = U_ZERO_ERROR;
        iterator_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            iterator_.reset();
    }

    template <class F>
    void walk(std::string_view text, F&& f)
    {
        const std::size_t n = text.size();
        std::size_t i = 0;
        while (i < n) {
            if (isAscii(text[i])) {
                std::size_t j = i + 1;
                if (text[i] == '\r' && j < n && text[j] == '\n')
                    ++j;
                if (j == n || isAscii(text[j])) {
                    f(i, j);
                    i = j;
                    continue;
                }
            }
            std::size_t k = i + 1;
            while (k < n && !(isAscii(text[k - 1]) && isAscii(text[k]) && !(text[k - 1] == '\r' && text[k] == '\n')))
                ++k;
            walkMixed(text, i, k, f);
            i = k;
        }
    }

private:
    template <class F>
    void walkMixed(std::string_view text, std::size_t begin, std::size_t end, F& f)
    {
        UErrorCode status = U_ZERO_ERROR;
        UText* ut = utext_openUTF8(nullptr, text.data() + begin, std::int64_t(end - begin), &status);
        if (iterator_ && U_SUCCESS(status)) {
            iterator_->setText(ut, status);
            if (U_SUCCESS(status)) {
                std::int32_t from = iterator_->first();
                for (std::int32_t to = iterator_->next(); to != icu::BreakIterator::DONE; to = iterator_->next()) {
                    f(begin + std::size_t(from), begin + std::size_t(to));
                    from = to;
                }
                utext_close(ut);
                return;
            }
        }
        utext_close(ut);
        // Without a break iterator, fall back to code points.
        for (std::size_t i = begin; i < end;) {
            std::size_t j = i + 1;
            while (j < end && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80)
                ++j;
            f(i, j);
            i = j;
        }
    }

    std::unique_ptr<icu::BreakIterator> iterator_;
};

struct Piece {
    std::size_t begin = 0;
    std::size_t end = 0;
};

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

    // Pieces hold at most this many characters, and their written message at most `limit`
    // bytes (characters can take far more than the usual six bytes written).
    const std::size_t pieceCharacters = std::size_t(std::max<std::int64_t>((limit - 256) / 6, 1));
    const nlohmann::json skeleton = {
        {"chunk", ""}, {"id", idText}, {"index", forReply.size()}, {"total", forReply.size()}};
    const std::size_t overhead = JsonWriter::write(skeleton).value_or(std::string()).size();
    // Room for at least one scalar, whatever the id costs.
    const std::size_t budget = std::max<std::int64_t>(limit - std::int64_t(overhead), 6);

    std::vector<Piece> pieces;
    Piece current;
    std::size_t characters = 0;
    std::size_t written = 0;
    auto add = [&](std::size_t begin, std::size_t end, std::size_t size) {
        if (characters > 0 && (characters == pieceCharacters || written + size > budget)) {
            pieces.push_back(current);
            current = {begin, begin};
            characters = 0;
            written = 0;
        }
        current.end = end;
        ++characters;
        written += size;
    };
    ClusterWalker walker;
    walker.walk(forReply, [&](std::size_t begin, std::size_t end) {
        const std::size_t size = end - begin == 1 ? escapedSizes[static_cast<unsigned char>(forReply[begin])]
                                                  : escapedSize(forReply.substr(begin, end - begin));
        if (size <= budget) {
            add(begin, end, size);
            return;
        }
        // A cluster longer than a whole message is cut between its code points.
        for (std::size_t i = begin; i < end;) {
            std::size_t j = i + 1;
            while (j < end && (static_cast<unsigned char>(forReply[j]) & 0xC0) == 0x80)
                ++j;
            add(i, j, escapedSize(forReply.substr(i, j - i)));
            i = j;
        }
    });
    if (characters > 0)
        pieces.push_back(current);

    std::vector<std::string> result;
    result.reserve(pieces.size());
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        const Piece& piece = pieces[index];
        const nlohmann::json message = {{"chunk", std::string(forReply.substr(piece.begin, piece.end - piece.begin))},
                                        {"id", idText},
                                        {"index", index},
                                        {"total", pieces.size()}};
        result.push_back(JsonWriter::write(message).value_or(std::string()));
    }
    return result;
}

}
