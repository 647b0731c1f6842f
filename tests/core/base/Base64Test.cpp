/*
 * Checks Base64 encoding and two decoders. The strict one refuses any character outside the
 * alphabet, while the lenient one skips it, yet both hold what remains to the same length and
 * padding rules. A refusal is nullopt, which keeps it apart from the empty result of empty text.
 */
#include "core/base/Base64.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(Base64Test, Rfc4648Vectors)
{
    struct Case {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Base64::encode(c.bytes), c.text);
        EXPECT_EQ(Base64::decode(c.text), std::optional<std::string>(c.bytes));
        EXPECT_EQ(Base64::decodeLenient(c.text), std::optional<std::string>(c.bytes));
    }
}

TEST(Base64Test, AllByteValuesRoundTrip)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes += static_cast<char>(i);
    }
    const std::string text = Base64::encode(bytes);
    // Finding both characters shows that the standard alphabet is in use and that the round trip
    // covers its last two symbols.
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    EXPECT_EQ(Base64::decode(text), bytes);
}

TEST(Base64Test, StrictAndLenientDecoding)
{
    // Lenient decoding counts length after skipping: "a.G-k*=" leaves "aGk=", which is "hi", while
    // "aGk" has only three characters and is refused. The "-" is skipped too, not read as a
    // URL-safe digit.
    struct Case {
        const char* text;
        std::optional<std::string> strict;
        std::optional<std::string> lenient;
    } cases[] = {
        {"aGk=", "hi", "hi"},
        {"aG\nk=", std::nullopt, "hi"},
        {" a G k = ", std::nullopt, "hi"},
        {"a.G-k*=", std::nullopt, "hi"},
        {"aGk", std::nullopt, std::nullopt},       // not a multiple of four
        {"aGk==", std::nullopt, std::nullopt},     // five characters
        {"aG=k", std::nullopt, std::nullopt},      // "=" inside
        {"a===", std::nullopt, std::nullopt},      // three pad characters
        {"====", std::nullopt, std::nullopt},      // padding only
        {"aGk=aGk=", std::nullopt, std::nullopt},  // padding in the middle
        {"aGk=\r\n", std::nullopt, "hi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Base64::decode(c.text), c.strict);
        EXPECT_EQ(Base64::decodeLenient(c.text), c.lenient);
    }
}

}
}
