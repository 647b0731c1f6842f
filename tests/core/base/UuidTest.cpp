/*
 * UUID text is accepted only in the hyphenated form, in either case, and generated UUIDs must be
 * version 4, distinct and unchanged by a trip through text.
 */
#include "core/base/Uuid.h"

#include <set>

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(UuidTest, ParsesOnlyTheCanonicalForm)
{
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F", true},
        {"e621e1f8-c36c-495a-93fc-0c247a3e6e5f", true},
        {"E621E1F8C36C495A93FC0C247A3E6E5F", false},
        {"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}", false},
        {"E621E1F8-C36C-495A-93FC-0C247A3E6E5", false},
        {"E621E1F8-C36C-495A-93FC-0C247A3E6E5G", false},
        {"E621E1F8-C36C-495A93FC-0C247A3E6E5F0", false},
        {" E621E1F8-C36C-495A-93FC-0C247A3E6E5F", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto uuid = Uuid::parse(c.text);
        EXPECT_EQ(uuid.has_value(), c.valid);
        if (uuid) {
            // Lower-case input is written back in upper case, so both valid rows share this text.
            EXPECT_EQ(uuid->toString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
        }
    }
}

TEST(UuidTest, RandomUuidsAreVersion4AndDistinct)
{
    std::mt19937_64 generator(42);
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        // Even rounds use the seeded generator, odd ones the overload without one.
        const Uuid uuid = i % 2 == 0 ? Uuid::random(generator) : Uuid::random();
        const std::string text = uuid.toString();
        EXPECT_EQ(text[14], '4') << text;
        // Index 19 opens the fourth group, whose top two bits are the variant 10, leaving 8, 9, A
        // or B.
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
        EXPECT_EQ(Uuid::parse(text), uuid);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 100u);
}

}
}
