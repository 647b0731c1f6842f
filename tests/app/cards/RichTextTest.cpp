/*
 * Checks how clips with RTF or HTML become text documents, and that unusable input gives no
 * document at all. The RTF cases turn the result into a flat list of styled pieces and compare
 * that with the expected list, so text, style and paragraph breaks are checked together. The HTML
 * case looks for traces of outside resources and then copies the document into another one, as is
 * done for a text area.
 */
#include "app/cards/faces/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// The document's text and, per run, what the reader kept of its style.
struct Piece {
    std::string text;
    bool bold, italic, underline;
    std::string colour;  // "" for the default
    bool operator==(const Piece&) const = default;
};

// Walks the blocks, which are paragraphs, and the fragments inside them, which are stretches of
// one format. A break is added as an unstyled "\n" piece before every block but the first, so
// "one\par two" gives three pieces.
std::vector<Piece> runs(const QTextDocument& document)
{
    std::vector<Piece> result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            result.push_back({"\n", false, false, false, ""});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Asking for the property first matters: without it, a run with no colour of its own
            // would report the default brush's black instead of "".
            const std::string colour =
                f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name().toStdString() : "";
            result.push_back({it.fragment().text().toStdString(), f.fontWeight() >= QFont::Bold, f.fontItalic(),
                              f.fontUnderline(), colour});
        }
    }
    return result;
}

TEST(RichTextTest, RtfReaderKeepsTextAndSimpleStyles)
{
    struct Case {
        const char* name;
        // The space that ends a control word belongs to it and is not text. In "\b0  \i it" the
        // first of the two spaces ends \b0 and the second is kept as a piece of its own. The
        // colour table opens with an empty entry, so \cf1 is the red one and \cf0 goes back to the
        // default.
        const char* rtf;
        std::vector<Piece> runs;
    } cases[] = {
        {"plain", "{\\rtf1\\ansi Hello}", {{"Hello", false, false, false, ""}}},
        {"bold and italic, switched off again",
         "{\\rtf1 a \\b bold\\b0  \\i it\\i0}",
         {{"a ", false, false, false, ""},
          {"bold", true, false, false, ""},
          {" ", false, false, false, ""},
          {"it", false, true, false, ""}}},
        {"groups restore the style",
         "{\\rtf1 {\\b x}y}",
         {{"x", true, false, false, ""}, {"y", false, false, false, ""}}},
        {"colour table",
         "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 red\\cf0  plain}",
         {{"red", false, false, false, "#ff0000"}, {" plain", false, false, false, ""}}},
        {"paragraphs and tabs",
         "{\\rtf1 one\\par two\\tab three}",
         {{"one", false, false, false, ""}, {"\n", false, false, false, ""}, {"two\tthree", false, false, false, ""}}},
        {"unicode with its fallback skipped, hex escapes",
         "{\\rtf1 caf\\'e9 \\u8364?x}",
         {{"caf\xC3\xA9 \xE2\x82\xAC"
           "x",
           false, false, false, ""}}},
        {"font table, pictures and starred groups skipped",
         "{\\rtf1{\\fonttbl{\\f0 Helvetica;}}{\\*\\generator Foo;}{\\pict 89504e47}Shown}",
         {{"Shown", false, false, false, ""}}},
        {"escaped braces", "{\\rtf1 \\{a\\}}", {{"{a}", false, false, false, ""}}},
        {"underline", "{\\rtf1 \\ul u\\ulnone  n}", {{"u", false, false, true, ""}, {" n", false, false, false, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = RichText::fromRtf(c.rtf);
        ASSERT_TRUE(document);
        EXPECT_EQ(runs(*document), c.runs);
    }
}

// The result must be empty, not a document with the part read so far, because that is how a caller
// knows to use the clip's plain text.
TEST(RichTextTest, BadRtfGivesNothingSoThePlainTextShows)
{
    std::string deep = "{\\rtf1 ";
    for (int i = 0; i < 300; ++i)
        deep += "{";
    EXPECT_FALSE(RichText::fromRtf(QByteArray::fromStdString(deep)));  // nested too deep
    EXPECT_FALSE(RichText::fromRtf("{\\rtf1 a}}"));                    // closes a group never opened
    EXPECT_FALSE(RichText::fromRtf("plain words"));                    // no header
    EXPECT_FALSE(RichText::fromRtf(QByteArray(RichText::maxBytes + 1, 'a')));
    EXPECT_FALSE(RichText::fromRtf("{\\rtf1 \\'zz"));  // a broken escape at the end still gives nothing usable
}

TEST(RichTextTest, HtmlNeverLoadsAResourceAndDropsPictures)
{
    // Three outside references, a background, a picture and a style sheet, all on the same host,
    // so a single search for its name at the end finds whatever was kept.
    const auto document =
        RichText::document("<html><body style=\"background-image:url(http://example.com/bg.png)\"><p>Hello <b>world</b>"
                           "<img src=\"http://example.com/track.png\" width=\"10\"></p>"
                           "<link rel=\"stylesheet\" href=\"http://example.com/s.css\"></body></html>");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->toPlainText().trimmed(), "Hello world");
    // A picture in the text would be a fragment with an image format, so every fragment is looked
    // at.
    bool picture = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            picture |= it.fragment().charFormat().isImageFormat();
    EXPECT_FALSE(picture);
    EXPECT_FALSE(document->toHtml().contains("example.com"));

    // The copy for a text area keeps the styles.
    QTextDocument area;
    RichText::fill(area, *document);
    EXPECT_EQ(area.toPlainText().trimmed(), "Hello world");
    EXPECT_TRUE(area.toHtml().contains("font-weight"));
    // Blank input gives no document rather than an empty one.
    EXPECT_FALSE(RichText::document("   "));
}

}
}
