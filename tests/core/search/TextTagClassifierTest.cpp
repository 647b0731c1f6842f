#include "core/search/TextTagClassifier.h"

#include "core/base/Regex.h"
#include "core/base/UnicodeText.h"

#include <random>

#include <gtest/gtest.h>

namespace morvel {
namespace {

using Tag = TextTagClassifier::Tag;

TEST(TextTagClassifierTest, TestsRunInOrderAndTheFirstThatAcceptsWins)
{
    struct Case {
        const char* text;
        Tag tag;
    } cases[] = {
        {"", Tag::note},
        {" \t\n ", Tag::note},
        {" ann.lee+x@Example.co.uk \n", Tag::email},
        {"ann@example.com\nsecond line", Tag::note},
        {"ann@example.com ann@example.org", Tag::note},
        {"ann@example.\u212Aom", Tag::email},  // a Kelvin sign is a "K" to the case-blind pattern
        {"https://example.com/page?q=1", Tag::url},
        {"  example.com/docs  ", Tag::url},
        {"https://example.com word", Tag::note},
        {"mailto:ann@example.com", Tag::note},
        {"+44 20 7946 0958", Tag::phone},
        {"(650) 253-0000", Tag::phone},
        {"Call +44 20 7946 0958 today", Tag::note},
        {"#A1B2C3", Tag::color},
        {"123456", Tag::color},
        {"rgba(0, 0, 0, 0.5)", Tag::color},
        {"[1, 2, 3]", Tag::json},
        {"{\"a\": {\"b\": null}}", Tag::json},
        {"1, 2, 3", Tag::note},
        {"{two words}", Tag::note},
        {"[1, 2,]", Tag::note},
        {"\u201CHello\u201D", Tag::note},
        {"\u201CHello!\u201D", Tag::quote},
        {"\"It was.\"", Tag::quote},
        {"\u201CHello there\"", Tag::note},
        {"let x == 1;", Tag::code},
        {"print(x)", Tag::note},
        {"a -> b; c", Tag::code},
        {"  #include <x>\nint main() {}", Tag::code},
        {"\"let x = f(1);\"", Tag::quote},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextTagClassifier::classify(c.text, "US"), TextTagClassifier::toString(c.tag));
    }
}

TEST(TextTagClassifierTest, PhoneFormatsFollowTheRegion)
{
    EXPECT_EQ(TextTagClassifier::tag("(650) 253-0000", "US"), Tag::phone);
    EXPECT_EQ(TextTagClassifier::tag("(650) 253-0000", "GB"), Tag::note);
    EXPECT_EQ(TextTagClassifier::tag("(650) 253-0000"), Tag::note);
    EXPECT_EQ(TextTagClassifier::tag("+1 650-253-0000"), Tag::phone);
}

TEST(TextTagClassifierTest, RawStrings)
{
    const char* names[] = {"URL", "Email", "Phone number", "Color", "JSON", "Address", "Quote", "Code", "Note"};
    for (std::size_t i = 0; i < TextTagClassifier::allTags.size(); ++i) {
        EXPECT_EQ(TextTagClassifier::toString(TextTagClassifier::allTags[i]), names[i]);
        EXPECT_EQ(TextTagClassifier::fromString(names[i]), TextTagClassifier::allTags[i]);
    }
    EXPECT_EQ(TextTagClassifier::fromString("note"), std::nullopt);
    EXPECT_EQ(TextTagClassifier::fromString("Phone"), std::nullopt);
}

// The code score as the signals are written, with the two patterns that are quadratic on long
// input; the classifier's linear forms must agree with it.
int writtenCodeScore(std::string_view trimmed)
{
    static const auto call = Regex::compile("\\w+\\s*\\([^)]*\\)");
    static const auto keywordLine = Regex::compile(
        "(?m)^\\s*(func|def|class|struct|enum|import|#include|const|let|var|return|public|private|function)\\b");
    static const auto operators = Regex::compile("(==|!=|&&|\\|\\||::|\\+\\+|--)");
    const auto has = [&](std::string_view s) { return trimmed.find(s) != std::string_view::npos; };
    int score = 0;
    score += has(";") ? 1 : 0;
    score += has("{") && has("}") ? 1 : 0;
    score += has("=>") || has("->") ? 1 : 0;
    score += call->found(trimmed) ? 1 : 0;
    score += keywordLine->found(trimmed) ? 1 : 0;
    score += operators->found(trimmed) ? 1 : 0;
    return score;
}

TEST(TextTagClassifierTest, LinearCodeSignalsAgreeWithTheWrittenPatterns)
{
    const char* pieces[] = {"let", "def",  "function", "#include", "x",      "\u00e9", "_",    "1",      " ", "\t",
                            "\n",  "\r\n", "\r",       "\u2028",   "\u0085", "\u00a0", "\f",   "(",      ")", ";",
                            "{",   "}",    "==",       "-",        ">",      "=",      "func", "returns"};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> count(1, 10);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (int n = count(random); n > 0; --n) {
            text += pieces[pick(random)];
        }
        const std::string_view trimmed = UnicodeText::trimmed(text);
        SCOPED_TRACE(testing::PrintToString(std::string(trimmed)));
        const int written = writtenCodeScore(trimmed);
        ASSERT_EQ(TextTagClassifier::codeScore(trimmed), written);
        // Looked at in pieces as small as one line each, the score is the same.
        for (const std::size_t pieceBytes : {1, 2, 5})
            ASSERT_EQ(TextTagClassifier::codeScore(trimmed, pieceBytes), written) << pieceBytes << "-byte pieces";
    }
}

TEST(TextTagClassifierTest, CodeSignalEdges)
{
    struct Case {
        const char* text;
        int score;
    } cases[] = {
        {"f (\n x\n)", 1},  // a call spread over lines
        {"f)(", 0},         // ")" before "(" only
        {"(x) f(", 0},
        {"x\n  let y", 1},           // keyword after indentation on a later line
        {"x  let y", 0},             // keyword not at a line start
        {"x\u2028\u00a0return", 1},  // Unicode line separator, then a no-break space
        {"letter", 0},               // no word boundary after the keyword
        {"x\r\nconst", 1},
        {"\u00e9let", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextTagClassifier::codeScore(c.text), c.score);
        EXPECT_EQ(writtenCodeScore(c.text), c.score);
    }
}

}
}
