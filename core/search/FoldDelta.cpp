/*
 * Stores the folding of a text as a list of patches and reads it back. A patch is three numbers
 * (the bytes since the last patch, the length of the run replaced, the length of its replacement)
 * followed by the replacement bytes. One function builds the list and three walk it, so all four
 * must agree on this layout, and a list only has meaning with the text it was made from.
 */
#include "core/search/FoldDelta.h"

#include "core/base/Ascii.h"
#include "core/base/SearchFold.h"

#include <algorithm>

namespace morvel {

namespace {

// Seven bits a byte, lowest first, with the high bit set on all bytes but the last: 300 becomes AC
// 02.
void appendNumber(std::string& out, std::size_t value)
{
    for (; value >= 0x80; value >>= 7)
        out += static_cast<char>(0x80 | (value & 0x7F));
    out += static_cast<char>(value);
}

std::size_t readNumber(std::string_view in, std::size_t& at)
{
    std::size_t value = 0;
    for (int shift = 0; at < in.size(); shift += 7) {
        const auto byte = static_cast<unsigned char>(in[at++]);
        value |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (byte < 0x80)
            break;
    }
    return value;
}

// Copies `text` with its ASCII letters made small; returns the end of the copy.
char* writeSmall(std::string_view text, char* to)
{
    SearchFold::writeSmall(text, to);
    return to + text.size();
}

}

// A character below 0x80 is a segment of its own in the folding and folds to itself made small,
// so the folding of a text is that of each ASCII character and of each run of the others in turn.
std::optional<std::string> FoldDelta::of(std::string_view text, std::size_t limit)
{
    std::string delta;
    std::size_t done = 0;  // the end of the last difference
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const auto end =
            static_cast<std::size_t>(std::find_if(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(),
                                                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })
                                     - text.begin());
        const std::string_view run = text.substr(i, end - i);
        const std::string folded = SearchFold::fold(run);
        // A run that folds to itself adds nothing and leaves `done` where it was, so its bytes
        // count towards the next gap.
        if (folded != run) {
            appendNumber(delta, i - done);
            appendNumber(delta, run.size());
            appendNumber(delta, folded.size());
            delta += folded;
            done = end;
            // Checked only after a patch is added, so a text without patches gives an empty delta
            // whatever the limit.
            if (delta.size() > limit)
                return std::nullopt;
        }
        i = end;
    }
    return delta;
}

char* FoldDelta::writeFolded(std::string_view text, std::string_view delta, char* out)
{
    std::size_t from = 0;
    for (std::size_t at = 0; at < delta.size();) {
        const std::size_t gap = readNumber(delta, at);
        const std::size_t length = readNumber(delta, at);
        const std::size_t folded = readNumber(delta, at);
        out = writeSmall(text.substr(from, gap), out);
        out = std::copy_n(delta.data() + at, folded, out);
        at += folded;
        from += gap + length;
    }
    // The tail after the last patch, or the whole text when the delta is empty.
    return writeSmall(text.substr(std::min(from, text.size())), out);
}
std::size_t FoldDelta::foldedSize(std::string_view text, std::string_view delta)
{
    std::size_t size = text.size();
    for (std::size_t at = 0; at < delta.size();) {
        readNumber(delta, at);
        const std::size_t length = readNumber(delta, at);
        const std::size_t folded = readNumber(delta, at);
        size = size - length + folded;
        at += folded;
    }
    return size;
}

std::optional<std::size_t> FoldDelta::plainAt(std::string_view text, std::string_view delta, std::size_t at,
                                              std::size_t length)
{
    std::size_t from = 0;    // in the text
    std::size_t folded = 0;  // in the folding, where `from` goes
    for (std::size_t i = 0; i < delta.size();) {
        const std::size_t gap = readNumber(delta, i);
        const std::size_t patched = readNumber(delta, i);
        const std::size_t patch = readNumber(delta, i);
        // The range starts before this gap ends, so later patches cannot matter. A start below
        // `folded` lies in the previous replacement, and an end past the gap runs into this
        // patch's own.
        if (at < folded + gap)
            return at >= folded && at + length <= folded + gap ? std::optional(from + (at - folded)) : std::nullopt;
        folded += gap + patch;
        from += gap + patched;
        i += patch;
    }
    // Past the last patch: for a 7-byte text with one patch (gap 3, length 2, replacement 1),
    // `from` is 5 and `folded` 4, so byte 5 of the folding comes from offset 6, while byte 3 is in
    // the replacement and gives nothing.
    if (at < folded || at + length > folded + (text.size() - std::min(from, text.size())))
        return std::nullopt;
    return from + (at - folded);
}

}
