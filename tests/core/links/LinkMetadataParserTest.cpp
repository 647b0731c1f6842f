/*
 * Feeds small HTML pages and URL references to LinkMetadataParser and compares the result with
 * expected values. The first tests use parse() to check which source wins for each field and how
 * found addresses become absolute, and later ones call metaContent, absolute, clean and
 * decodeNumericEntities directly. The last test builds random broken pages and compares
 * metaContent and faviconHref with plain regex searches, which the writtenLookup, writtenMeta and
 * writtenFavicon helpers run over the whole page. When the matching rules change, those helper
 * patterns have to change with the parser, or the random test stops at the first page that
 * differs.
 */
#include "core/links/LinkMetadataParser.h"

#include "core/base/Regex.h"

#include <random>

#include <gtest/gtest.h>

namespace morvel {
namespace {

// The port, directory and query each matter: "/fav.png" keeps :8443, "img/a.png" lands under
// /articles/, and "//cdn.example.com/p.png" takes over the https scheme alone.
constexpr const char* base = "https://example.com:8443/articles/page.html?x=1";

TEST(LinkMetadataParserTest, FieldsAndTheirFallbacks)
{
    // The first tag has upper-case names, single quotes and CONTENT before PROPERTY, and must
    // still beat both the twitter:title and the title element. The stylesheet link stands before
    // the icon link to show that rel decides, not position.
    const std::string page = R"(<html><head>
<META CONTENT='Shared title' PROPERTY='og:title'>
<meta name="twitter:title" content="Tweet title">
<title>Page title</title>
<meta property="og:description" content="  A &quot;good&quot; read &amp; more  ">
<meta property="og:site_name" content="Example">
<meta property="og:image" content="//cdn.example.com/p.png">
<link rel="stylesheet" href="/s.css"><link rel="shortcut icon" href="/fav.png">
</head></html>)";
    const LinkMetadata metadata = LinkMetadataParser::parse(page, base);
    EXPECT_EQ(metadata.title, "Shared title");
    EXPECT_EQ(metadata.description, "A \"good\" read & more");
    EXPECT_EQ(metadata.siteName, "Example");
    EXPECT_EQ(metadata.imageURL, "https://cdn.example.com/p.png");
    EXPECT_EQ(metadata.iconURL, "https://example.com:8443/fav.png");
}

TEST(LinkMetadataParserTest, BlankSourcesFallThrough)
{
    // A source counts as missing both when it is blank as written and when it becomes blank after
    // decoding. clean(" ") gives nullopt but clean("&nbsp;") gives an empty string, and in both
    // cases the title must come from the next source. Line breaks inside a title are kept; the
    // ends are trimmed.
    struct Case {
        const char* page;
        std::optional<std::string> title;
    } cases[] = {
        {R"(<meta property="og:title" content=" "><meta name="twitter:title" content="T"><title>X</title>)", "T"},
        {R"(<meta property="og:title" content="&nbsp;"><title>
  Two
  lines  </title>)",
         "Two\n  lines"},
        {R"(<TITLE lang="en">Upper</TITLE>)", "Upper"},
        {"<title>Unclosed", std::nullopt},
        {"<html><body>no title</body></html>", std::nullopt},
        // The content stops at the first quote of either kind.
        {R"(<meta property="og:title" content="It's here">)", "It"},
        // The attribute value must be exactly the word.
        {R"(<meta property="og:titles" content="No"><title>Yes</title>)", "Yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(LinkMetadataParser::parse(c.page, base).title, c.title);
    }
}

TEST(LinkMetadataParserTest, ImageAndIconAddresses)
{
    struct Case {
        const char* page;
        std::optional<std::string> image;
        std::optional<std::string> icon;
    } cases[] = {
        {R"(<meta property="og:image" content="img/a.png">)", "https://example.com:8443/articles/img/a.png",
         "https://example.com:8443/favicon.ico"},
        {R"(<meta name="twitter:image" content="HTTP://Other.org/b.png"><link href="i.ico" rel="icon">)",
         "HTTP://Other.org/b.png", "https://example.com:8443/articles/i.ico"},
        {R"(<link rel="apple-touch-icon" href="/touch.png">)", std::nullopt, "https://example.com:8443/touch.png"},
        // Only web addresses come back: nothing local or inline is ever fetched.
        {R"(<meta property="og:image" content="file:///etc/passwd"><link rel="icon" href="data:image/png;base64,AAAA">)",
         std::nullopt, std::nullopt},
        {R"x(<meta property="og:image" content="javascript:alert(1)">)x", std::nullopt,
         "https://example.com:8443/favicon.ico"},
        {R"(<meta property="og:image" content="a b c">)", std::nullopt, "https://example.com:8443/favicon.ico"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const LinkMetadata metadata = LinkMetadataParser::parse(c.page, base);
        EXPECT_EQ(metadata.imageURL, c.image);
        EXPECT_EQ(metadata.iconURL, c.icon);
    }
}

TEST(LinkMetadataParserTest, LaterTagInTheSameUnclosedRunStillMatchesFromTheFirst)
{
    // Both forms start at the first "<meta": the engine's leftmost match is the whole run.
    const std::string page = R"(<meta <meta property="og:title" content="Found">)";
    EXPECT_EQ(LinkMetadataParser::metaContent(page, "property", "og:title"), "Found");
    // Without a closing ">" the tag does not match, even though both attributes are complete.
    EXPECT_EQ(LinkMetadataParser::metaContent("<meta property=\"og:title\" content=\"x\"", "property", "og:title"),
              std::nullopt);
}

TEST(LinkMetadataParserTest, AbsoluteResolvesRfc3986Examples)
{
    // The base path is /b/c/d;p, so a relative path replaces only "d;p": "../g" becomes /b/c/../g
    // and then /b/g. Extra ".." steps stop at the root. Dot segments are removed from the path but
    // left alone after "?" or "#", and ";x=1" is an ordinary part of its segment, so "g;x=1/../y"
    // loses all of "g;x=1".
    struct Case {
        const char* reference;
        const char* expected;
    } cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(LinkMetadataParser::absolute(c.reference, "http://a/b/c/d;p?q"),
                  std::optional<std::string>(c.expected));
    }
    // A blank value is nothing (the empty reference of the RFC is not asked for).
    EXPECT_EQ(LinkMetadataParser::absolute("  ", "http://a/b/c/d;p?q"), std::nullopt);
    // A base without a scheme still resolves a "//" reference, with https as the default, and the
    // spaces around the reference are dropped first.
    EXPECT_EQ(LinkMetadataParser::absolute(" //cdn/x ", "no-scheme"), "https://cdn/x");
}

TEST(LinkMetadataParserTest, EntityDecoding)
{
    // Named entities are decoded before numeric ones, so "&amp;#65;" turns into "&#65;" and then
    // "A". References that name no Unicode scalar (a surrogate, a number above 0x10FFFF or one too
    // long) stay as written, as do those with a capital X, a wrong digit or no semicolon. After a
    // broken start such as "&#" the scan goes on and still decodes "&#66;".
    struct Case {
        const char* text;
        std::optional<std::string> cleaned;
    } cases[] = {
        {"Fish &amp; Chips &#8212; &#x2014;", "Fish & Chips \u2014 \u2014"},
        {"&lt;b&gt; &#39;q&#39; &apos;a&apos; &quot;d&quot;", "<b> 'q' 'a' \"d\""},
        {"&amp;#65;", "A"},
        {"&#xD800; &#99999999999; &#x110000;", "&#xD800; &#99999999999; &#x110000;"},
        {"&#X41; &#4A; &#x4a; &#65", "&#X41; &#4A; J &#65"},
        {"&#x1F600;!", "\U0001F600!"},
        {"&#;&#x;&#&#66;", "&#;&#x;&#B"},
        {"  &nbsp;  ", ""},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LinkMetadataParser::clean(c.text), c.cleaned);
    }
    // A zero reference is a scalar too and stays in the length-counted string.
    EXPECT_EQ(LinkMetadataParser::decodeNumericEntities("a&#0;b"), std::string("a\0b", 3));
}

// The written patterns searched over the whole page, as the reference for the parser's shortcuts
// (first tag of each run only, tags that cannot hold the word skipped).
std::optional<std::string> writtenLookup(const std::string& page, const std::string& first, const std::string& second)
{
    // The second pattern is tried only if the first matches nowhere on the page, even when the
    // second would match an earlier tag.
    for (const std::string& pattern : {first, second}) {
        const auto regex = Regex::compile(pattern, {.caseInsensitive = true});
        // The match refers to positions in this converted text, so the group has to be read from
        // the same object and not from the UTF-8 page.
        const icu::UnicodeString text = UnicodeText::toUnicode(page);
        if (const auto match = regex->firstMatch(text)) {
            // A match ends the lookup even if its value cleans to nullopt; a blank value does not
            // lead on to the second pattern. Both patterns must therefore keep the wanted value in
            // group 1.
            return LinkMetadataParser::clean(*Regex::groupText(text, *match, 1));
        }
    }
    return std::nullopt;
}

std::optional<std::string> writtenMeta(const std::string& page, const std::string& attr, const std::string& value)
{
    // A value may open and close with different quote kinds and contains neither. It can run
    // across ">", so in <meta property="og:title" content="open><p name="og:title"> the captured
    // value is: open><p name=
    const std::string q = "[\"']";
    const std::string n = "[^\"']";
    // The first pattern wants the attribute before content, the second the reverse. Both arguments
    // go into the regex unescaped, so the caller has to escape them.
    return writtenLookup(page,
                         "<meta[^>]+" + attr + "\\s*=\\s*" + q + value + q + "[^>]*?content\\s*=\\s*" + q + "(" + n
                             + "*)" + q + "[^>]*>",
                         "<meta[^>]+content\\s*=\\s*" + q + "(" + n + "*)" + q + "[^>]*?" + attr + "\\s*=\\s*" + q
                             + value + q + "[^>]*>");
}

std::optional<std::string> writtenFavicon(const std::string& page)
{
    const std::string q = "[\"']";
    const std::string n = "[^\"']";
    // The relation is the outer loop, so a "shortcut icon" link late in the page beats a plain
    // "icon" link before it.
    for (const std::string relation : {"shortcut\\ icon", "icon", "apple\\-touch\\-icon"}) {
        // The relation may stand anywhere inside the quoted value, so rel='x shortcut icon y'
        // counts.
        const std::string rel = "rel\\s*=\\s*" + q + n + "*" + relation + n + "*" + q;
        const std::string first = "<link[^>]+" + rel + "[^>]*?href\\s*=\\s*" + q + "(" + n + "*)" + q + "[^>]*>";
        const std::string second = "<link[^>]+href\\s*=\\s*" + q + "(" + n + "*)" + q + "[^>]*?" + rel + "[^>]*>";
        for (const std::string& pattern : {first, second}) {
            if (Regex::compile(pattern, {.caseInsensitive = true})->found(page)) {
                // The first relation found settles the answer. If its href is blank, the result is
                // nullopt and the later relations are not tried.
                return writtenLookup(page, first, second);
            }
        }
    }
    return std::nullopt;
}

TEST(LinkMetadataParserTest, ShortcutsGiveTheAnswersOfTheWrittenPatterns)
{
    // Pages of a few tags, each with some attributes, some broken, some unclosed.
    const char* tags[] = {"<meta", "<META", "<link", "<LINK", "<lin\u212A", "<p"};
    // Fragments chosen to combine badly: the rel="ic and on" pieces can join into a whole value,
    // an open quote can swallow later tags, and "<meta" or ">" inside a tag starts or ends a run
    // early.
    const char* attributes[] = {" property=\"og:title\"",
                                " PROPERTY='OG:TITLE'",
                                " name=\"og:title\"",
                                " content=\"v1\"",
                                " content='v2 &amp; 3'",
                                " rel=\"icon\"",
                                " rel='x shortcut icon y'",
                                " href=\"h1\"",
                                " href='h2'",
                                " content=\"open",
                                " rel=\"ic",
                                "on\"",
                                " x",
                                "'",
                                "\n",
                                "<meta",
                                ">"};
    // The fixed seed makes a failure repeatable with the same standard library; the distribution's
    // mapping may differ between libraries.
    std::mt19937 random(11);
    // Gives 0 to n - 1, so n must be at least 1; with 0 the unsigned subtraction would wrap.
    const auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int i = 0; i < 3000; ++i) {
        std::string page;
        for (std::size_t element = below(4) + 1; element > 0; --element) {
            // The tag ending in U+212A, the Kelvin sign, matters because it folds to "k":
            // case-insensitive matching takes it for "<link", which a shortcut comparing ASCII
            // letters would miss.
            page += tags[below(std::size(tags))];
            for (std::size_t attribute = below(5); attribute > 0; --attribute) {
                page += attributes[below(std::size(attributes))];
            }
            if (below(5) > 0) {
                page += ">";
            }
        }
        SCOPED_TRACE(page);
        // The parser takes the plain word, the written pattern its regex-escaped form. ASSERT
        // stops at the first differing page, which the trace prints.
        ASSERT_EQ(LinkMetadataParser::metaContent(page, "property", "og:title"),
                  writtenMeta(page, "property", "og\\:title"));
        ASSERT_EQ(LinkMetadataParser::faviconHref(page), writtenFavicon(page));
    }
}

}
}
