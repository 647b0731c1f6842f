/*
 * Checks that compressing and inflating give back the same bytes, and that inflating refuses
 * whatever does not yield exactly the size the caller names. The size is therefore part of the
 * contract: it has to be kept beside the compressed bytes.
 */
#include "core/base/Deflate.h"

#include <gtest/gtest.h>

#include <random>

namespace morvel {
namespace {

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
std::string randomBytes(std::size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

TEST(DeflateTest, WhatIsCompressedInflatesToTheSameBytes)
{
    std::string words;
    while (words.size() < 200000)
        words += "the invoice for the meeting, sent on " + std::to_string(words.size()) + "\n";
    // The text with a NUL passes its length of 12, since a plain literal would end at the NUL.
    const std::string cases[] = {
        "",
        "a",
        std::string("nul \0 inside", 12),
        words.substr(0, 437),
        words.substr(0, 5000),
        words,               // beyond the largest window
        randomBytes(70000),  // grows a little rather than shrinking
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        const auto compressed = Deflate::compress(bytes);
        ASSERT_TRUE(compressed);
        EXPECT_EQ(Deflate::inflate(*compressed, bytes.size()), bytes);
        // Only the longer word texts, which start with "the", are held to a ratio: 5000 bytes must
        // shrink to fewer than 1666.
        if (bytes.size() > 1000 && bytes[0] == 't') {
            EXPECT_LT(compressed->size(), bytes.size() / 3);
        }
    }
}

TEST(DeflateTest, BytesThatDoNotInflateToTheirSizeAreRefused)
{
    const std::string text = "a text of a few words, a text of a few words, and some more words";
    const std::string compressed = Deflate::compress(text).value();
    // The first two rows use a good stream with a size off by one, so neither a truncated nor a
    // short result may pass. The last asks for a terabyte, far beyond deflate's greatest expansion
    // of roughly a thousand to one.
    struct Case {
        const char* name;
        std::string compressed;
        std::size_t size;
    } cases[] = {
        {"size too small", compressed, text.size() - 1},
        {"size too large", compressed, text.size() + 1},
        {"cut short", compressed.substr(0, compressed.size() - 2), text.size()},
        {"bytes after its end", compressed + "x", text.size()},
        {"not deflate", std::string(20, '\xFF'), text.size()},
        {"nothing", "", text.size()},
        {"a size no deflate reaches", compressed, std::size_t{1} << 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Deflate::inflate(c.compressed, c.size));
        // The thread's decompressor serves the next text as if nothing had happened.
        EXPECT_EQ(Deflate::inflate(compressed, text.size()), text);
    }
}

}
}
