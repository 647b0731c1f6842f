/*
 * Checks an optional that keeps its value in a heap box: it copies by value, moves by handing over
 * the box, and compares and converts like std::optional. Absent and present but empty remain
 * different states throughout.
 */
#include "core/base/HeapOptional.h"

#include <string>

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(HeapOptionalTest, CopiesAreIndependentAndMovesEmptyTheSource)
{
    HeapOptional<std::string> a = std::string("first");
    // The copy gets a box of its own; a shared one would let the change to b show in a.
    HeapOptional<std::string> b = a;
    *b += " changed";
    EXPECT_EQ(*a, "first");
    EXPECT_EQ(*b, "first changed");

    a = b;
    b.reset();
    EXPECT_EQ(*a, "first changed");
    a = a;  // self-assignment keeps the value
    EXPECT_EQ(*a, "first changed");

    // Here it differs from std::optional, which still holds a moved-from value after a move.
    HeapOptional<std::string> c = std::move(a);
    EXPECT_FALSE(a.has_value());  // the value moved with its box
    EXPECT_EQ(c.value_or("none"), "first changed");
    EXPECT_EQ(a.value_or("none"), "none");
    EXPECT_THROW(static_cast<void>(a.value()), std::bad_optional_access);
}

TEST(HeapOptionalTest, ComparesLikeStdOptional)
{
    const HeapOptional<std::string> absent;
    const HeapOptional<std::string> empty = std::string();
    const HeapOptional<std::string> text = "text";
    EXPECT_TRUE(absent == std::nullopt);
    EXPECT_FALSE(empty == std::nullopt);  // present but empty is not absent
    EXPECT_FALSE(absent == empty);
    EXPECT_TRUE(text == "text");
    EXPECT_TRUE(text == std::string("text"));
    EXPECT_FALSE(absent == std::string());
    EXPECT_TRUE(text == std::optional<std::string>("text"));
    EXPECT_TRUE(absent == std::optional<std::string>());
    EXPECT_TRUE(text == HeapOptional<std::string>(std::optional<std::string>("text")));

    // Conversion works in both directions, and absence survives it as std::nullopt.
    const std::optional<std::string> back = text;
    EXPECT_EQ(back, "text");
    EXPECT_EQ(std::optional<std::string>(absent), std::nullopt);
}

}
}
