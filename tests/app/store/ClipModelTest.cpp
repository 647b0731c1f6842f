#include "core/store/ClipCategory.h"
#include "core/store/ClipContent.h"
#include "app/store/ClipDetailsPool.h"
#include "app/store/ClipItem.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(ClipCategoryTest, RawValuesAreExactCaseNames)
{
    for (const auto category : ClipCategories::allCases)
        EXPECT_EQ(ClipCategories::fromString(ClipCategories::toString(category)), category);
    for (const char* raw : {"Link", "", "links", "ALL", " text"}) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(ClipCategories::fromString(raw), std::nullopt);
    }
}

TEST(ClipCategoryTest, DetectsTheKindOfContent)
{
    struct Case {
        ClipContent content;
        ClipCategory expected;
    } cases[] = {
        {ClipContent::makeText(" \n#ff8800 \n"), ClipCategory::color},
        {ClipContent::makeText("#ff8800 is orange"), ClipCategory::text},
        {ClipContent::makeText("  https://example.com/a?b=c\n"), ClipCategory::link},
        {ClipContent::makeText("https://a.example https://b.example"), ClipCategory::text},
        {ClipContent::makeText("read https://example.com today"), ClipCategory::text},
        {ClipContent::makeText(" anna.berg@example.org\n"), ClipCategory::text},
        {ClipContent::makeText("mailto:anna.berg@example.org"), ClipCategory::text},
        {ClipContent::makeText(""), ClipCategory::text},
        {ClipContent::makeText(" \n\t "), ClipCategory::text},
        {ClipContent::makeImage("A.png"), ClipCategory::image},
        {ClipContent::makeSvg("A.svg"), ClipCategory::svg},
        {ClipContent::makeVideo("A.mov"), ClipCategory::video},
        {ClipContent::makeFile("A.pdf", "r.pdf"), ClipCategory::file},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.encode());
        EXPECT_EQ(ClipCategories::detect(c.content), c.expected);
    }
}

TEST(ClipContentTest, ReadsOnlyOneCaseMemberWithStringPayloads)
{
    struct Case {
        const char* json;
        std::optional<ClipContent> expected;
    } cases[] = {
        {R"({"text":{"_0":"hi"}})", ClipContent::makeText("hi")},
        {R"({"other":1,"text":{"_0":"hi","x":2}})", ClipContent::makeText("hi")},
        {R"({ "file" : {"originalName":"r.pdf", "filename":"A.pdf"} })", ClipContent::makeFile("A.pdf", "r.pdf")},
        {R"({"svg":{"filename":"A\u002esvg"}})", ClipContent::makeSvg("A.svg")},
        {R"({"text":{"_0":"a"},"image":{"filename":"b"}})", std::nullopt},
        {R"({})", std::nullopt},
        {R"([])", std::nullopt},
        {R"({"file":{"filename":"A.pdf"}})", std::nullopt},
        {R"({"text":{"_0":5}})", std::nullopt},
        {R"({"video":"A.mov"})", std::nullopt},
        {"", std::nullopt},
        {"{\"text\":", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ClipContent::decode(c.json), c.expected);
    }
}

TEST(ClipContentTest, EncodingRoundTripsAwkwardText)
{
    for (const auto& content : {ClipContent::makeText("quote \" back \\ slash / line\nbreak é 日本 🎉"),
                                ClipContent::makeFile("A", "weird \"name\".txt"), ClipContent::makeVideo("B.mp4")}) {
        const std::string json = content.encode();
        SCOPED_TRACE(json);
        EXPECT_EQ(ClipContent::decode(json), content);
    }
    EXPECT_EQ(ClipContent::makeText("hi").encode(), "\x01hi");
}

TEST(ClipContentTest, EqualityIsCanonical)
{
    EXPECT_EQ(ClipContent::makeText("caf\u00e9"), ClipContent::makeText("cafe\u0301"));
    EXPECT_NE(ClipContent::makeText("a"), ClipContent::makeSvg("a"));
    EXPECT_NE(ClipContent::makeFile("A", "x"), ClipContent::makeFile("A", "y"));
}

TEST(ClipItemTest, EveryFieldTakesPartInEquality)
{
    ClipItem a;
    a.content = ClipContent::makeText("x");
    a.editDetails().reminder = ClipReminder(100, std::nullopt, 10);
    ClipItem b = a;
    EXPECT_EQ(a, b);
    b.editDetails().figmaArchive = "";
    EXPECT_NE(a, b);
    b = a;
    b.editDetails().reminder->shownCount = 1;
    EXPECT_NE(a, b);
    b = a;
    b.editDetails().note = "cafe\u0301";
    a.editDetails().note = "caf\u00e9";
    EXPECT_EQ(a, b);

    a.editDetails().rtfData = std::string();
    EXPECT_TRUE(a.hasRichText());
    a.editDetails().rtfData.reset();
    EXPECT_FALSE(a.hasRichText());
}

// Clips share details until one changes them: a change reaches that clip alone, however the
// sharing came about (a copy of the clip, or the pool).
TEST(ClipItemTest, SharedDetailsChangeForOneClipOnly)
{
    ClipDetailsPool pool;
    ClipItem a;
    a.id = Uuid::random();
    a.editDetails().sourceApp = "Editor";
    a.editDetails().smartTag = "Note";
    ClipItem b = a;
    b.id = Uuid::random();
    ClipItem c;
    c.editDetails().sourceApp = "Editor";
    c.editDetails().smartTag = "Note";
    for (ClipItem* item : {&a, &b, &c})
        pool.share(*item);
    EXPECT_EQ(&a.details(), &c.details());
    EXPECT_EQ(pool.size(), 1u);

    c.editDetails().note = "mine";
    b.editDetails().sourceApp.reset();
    EXPECT_EQ(a.details().sourceApp, "Editor");
    EXPECT_FALSE(a.details().note);
    EXPECT_EQ(c.details().sourceApp, "Editor");
    EXPECT_EQ(c.details().note, "mine");
    EXPECT_FALSE(b.details().sourceApp);
    EXPECT_EQ(b.details().smartTag, "Note");

    // A clip's own details are not pooled when they are large or hold a reminder.
    ClipItem noted;
    noted.editDetails().sourceApp = "Editor";
    noted.editDetails().smartTag = "Note";
    noted.editDetails().note = std::string(300, 'n');
    ClipItem reminded;
    reminded.editDetails().reminder = ClipReminder(100, std::nullopt, 10);
    const ClipDetails* own = &noted.details();
    pool.share(noted);
    pool.share(reminded);
    EXPECT_EQ(&noted.details(), own);
    EXPECT_EQ(pool.size(), 1u);
}

}
}
