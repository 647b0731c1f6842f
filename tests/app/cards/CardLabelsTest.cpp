/*
 * Checks the choices behind a card's look: which face it draws, what its type labels say, which
 * measurements it shows, and the fixed colours, symbols, titles and hints. The table tests put
 * each row through CardFaceChoice or CardLabels and name the row in the failure trace. The face
 * test passes bare facts, while the label tests build clips with clip(). Measurements come from
 * callbacks set up in the test, so the rows decide what is known about a file.
 */
#include "app/cards/faces/CardFaceChoice.h"
#include "app/cards/faces/CardLabels.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

using Kind = ClipContent::Kind;

TEST(CardLabelsTest, FaceByContentCategoryAndState)
{
    // The flags after the category go by position: SVG markup, readable colour, picture at hand,
    // expanded; those left out are false. The rows also fix the order of the choice: SVG markup
    // wins over the link and colour categories, and a colour that can't be read falls back to
    // text, so it is the only colour that changes when expanded.
    struct Case {
        const char* name;
        CardFaceChoice::Facts facts;
        CardFace face;
    } cases[] = {
        {"video", {Kind::video, ClipCategory::video}, CardFace::video},
        {"file", {Kind::file, ClipCategory::file}, CardFace::document},
        {"svg of the icon category", {Kind::svg, ClipCategory::icon}, CardFace::icon},
        {"svg", {Kind::svg, ClipCategory::svg}, CardFace::svg},
        {"picture at hand", {Kind::image, ClipCategory::image, false, false, true}, CardFace::picture},
        {"picture missing", {Kind::image, ClipCategory::image}, CardFace::picturePlaceholder},
        {"expanded picture looks the same",
         {Kind::image, ClipCategory::image, false, false, true, true},
         CardFace::picture},
        {"SVG markup before its link category", {Kind::text, ClipCategory::link, true}, CardFace::svgText},
        {"SVG markup before its colour category", {Kind::text, ClipCategory::color, true, true}, CardFace::svgText},
        {"link", {Kind::text, ClipCategory::link}, CardFace::link},
        {"expanded link stays a link", {Kind::text, ClipCategory::link, false, false, false, true}, CardFace::link},
        {"readable colour", {Kind::text, ClipCategory::color, false, true}, CardFace::colour},
        {"unreadable colour is text", {Kind::text, ClipCategory::color}, CardFace::text},
        {"unreadable colour expanded",
         {Kind::text, ClipCategory::color, false, false, false, true},
         CardFace::expandedText},
        {"expanded colour looks the same",
         {Kind::text, ClipCategory::color, false, true, false, true},
         CardFace::colour},
        {"text", {Kind::text, ClipCategory::text}, CardFace::text},
        {"expanded text", {Kind::text, ClipCategory::text, false, false, false, true}, CardFace::expandedText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Faces are compared by name, so a failing row prints two readable words instead of two
        // enum values.
        EXPECT_EQ(CardFaceChoice::name(CardFaceChoice::choose(c.facts)), std::string(CardFaceChoice::name(c.face)));
    }
}

// Builds a clip with just its content and category set. The two are independent here, which lets a
// table pair a category with content that does not fit it, such as a file category on a text.
ClipItem clip(ClipContent content, ClipCategory category)
{
    ClipItem item;
    item.content = std::move(content);
    item.category = category;
    return item;
}

TEST(CardLabelsTest, TypePillLabel)
{
    // Two lengths for the "Note" tag: 1,234 words are enough for the pill to show the count, 39
    // are not and leave the plain "Text". The trailing space after the last word must not count as
    // another word.
    std::string words39, words1234;
    for (int i = 0; i < 39; ++i)
        words39 += "word ";
    for (int i = 0; i < 1234; ++i)
        words1234 += "word ";
    // Takes the clip by value and returns the changed copy, so a row can add a tag within its
    // initializer.
    auto tagged = [](ClipItem item, const char* tag) {
        item.editDetails().smartTag = std::string(tag);
        return item;
    };
    struct Case {
        const char* name;
        ClipItem item;
        const char* label;
    } cases[] = {
        {"link in lower case", clip(ClipContent::makeText("https://a.org"), ClipCategory::link), "link"},
        {"colour", clip(ClipContent::makeText("#fff"), ClipCategory::color), "Color"},
        {"image", clip(ClipContent::makeImage("a.png"), ClipCategory::image), "Image"},
        {"svg", clip(ClipContent::makeSvg("a.svg"), ClipCategory::svg), "SVG"},
        {"icon", clip(ClipContent::makeSvg("a.svg"), ClipCategory::icon), "Icon"},
        {"video", clip(ClipContent::makeVideo("a.mp4"), ClipCategory::video), "Video"},
        {"document extension upper-cased", clip(ClipContent::makeFile("x.pdf", "Q3 report.PDF"), ClipCategory::file),
         "PDF"},
        {"document without extension", clip(ClipContent::makeFile("x", "README"), ClipCategory::file), "File"},
        {"file category on another content", clip(ClipContent::makeText("a"), ClipCategory::file), "File"},
        {"smart tag", tagged(clip(ClipContent::makeText("int x;"), ClipCategory::text), "Code"), "Code"},
        {"note tag with many words", tagged(clip(ClipContent::makeText(words1234), ClipCategory::text), "Note"),
         "1,234 words"},
        {"note tag with 39 words", tagged(clip(ClipContent::makeText(words39), ClipCategory::text), "Note"), "Text"},
        {"all, untagged", clip(ClipContent::makeText("hi"), ClipCategory::all), "Text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The locale is passed in, so the comma in "1,234 words" does not depend on the machine
        // running the test.
        EXPECT_EQ(CardLabels::typePillLabel(c.item, "en_US").toStdString(), c.label);
    }
}

// Unlike the pill, this label writes "Link" with a capital and gives "Text" for a "Note" tag. The
// extension is what follows the last dot, so "notes.tar.gz" gives "GZ"; a name that only starts or
// ends with a dot has none and gives "File". Upper-casing may lengthen it: "straße" has six
// letters, "STRASSE" seven.
TEST(CardLabelsTest, TypeLabel)
{
    ClipItem coded = clip(ClipContent::makeText("x"), ClipCategory::text);
    coded.editDetails().smartTag = std::string("Code");
    ClipItem noted = clip(ClipContent::makeText("x"), ClipCategory::text);
    noted.editDetails().smartTag = std::string("Note");
    struct Case {
        const char* name;
        ClipItem item;
        const char* label;
    } cases[] = {
        {"link", clip(ClipContent::makeText("https://a.b"), ClipCategory::link), "Link"},
        {"last extension", clip(ClipContent::makeFile("f", "notes.tar.gz"), ClipCategory::file), "GZ"},
        {"dot file", clip(ClipContent::makeFile("f", ".bashrc"), ClipCategory::file), "File"},
        {"trailing dot", clip(ClipContent::makeFile("f", "archive."), ClipCategory::file), "File"},
        {"root-locale upper case", clip(ClipContent::makeFile("f", "a.stra\u00DFe"), ClipCategory::file), "STRASSE"},
        {"plain text", clip(ClipContent::makeText("x"), ClipCategory::text), "Text"},
        {"note tag", noted, "Text"},
        {"code tag", coded, "Code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CardLabels::typeLabel(c.item).toStdString(), c.label);
    }
}

TEST(CardLabelsTest, MeasurementsAndThePillTooltip)
{
    // Every measurement is known here, with a different text for each callback, so the expected
    // strings show which one was asked: a video takes its size from videoFileSize (12 MB), a
    // document from documentFileSize (88 kB), a picture or SVG from fileSize (2.3 MB).
    CardLabels::Measures all;
    all.pixelDimensions = [](const std::string&) { return std::optional<std::string>("1920\u00D71080"); };
    all.fileSize = [](const std::string&) { return std::optional<std::string>("2.3 MB"); };
    all.videoDuration = [](const std::string&) { return std::optional<std::string>("1:05"); };
    all.videoFileSize = [](const std::string&) { return std::optional<std::string>("12 MB"); };
    // Answers by the stored file name, the first argument of makeFile, not by the display name:
    // "one.pdf" shown as "a.pdf" has one page. This covers both the singular and the plural.
    all.pageCount = [](const std::string& name) { return std::optional<int>(name == "one.pdf" ? 1 : 2); };
    all.documentFileSize = [](const std::string&) { return std::optional<std::string>("88 kB"); };
    // No callback is set, so the labels have to cope with measurements nobody can supply.
    const CardLabels::Measures none;

    auto withSource = [](ClipItem item) {
        item.editDetails().sourceApp = std::string("Editor");
        return item;
    };
    struct Case {
        const char* name;
        ClipItem item;
        // A reference, so both sets of measurements must be declared before the table and outlive
        // it.
        const CardLabels::Measures& measures;
        // Null and empty differ. Null means the clip has no measurements to show, and the tooltip
        // falls back to the source app; an empty string is an answer in itself and leaves the
        // tooltip empty. With nothing known, a picture gives the empty string and an SVG gives
        // null.
        std::optional<std::string> meta;
        std::string tooltip;
    } cases[] = {
        {"picture", withSource(clip(ClipContent::makeImage("a.png"), ClipCategory::image)), all,
         "1920\u00D71080 \u00B7 2.3 MB", "1920\u00D71080 \u00B7 2.3 MB"},
        {"one page", clip(ClipContent::makeFile("one.pdf", "a.pdf"), ClipCategory::file), all, "1 page \u00B7 88 kB",
         "1 page \u00B7 88 kB"},
        {"two pages", clip(ClipContent::makeFile("two.pdf", "b.pdf"), ClipCategory::file), all, "2 pages \u00B7 88 kB",
         "2 pages \u00B7 88 kB"},
        {"video", clip(ClipContent::makeVideo("v.mp4"), ClipCategory::video), all, "1:05 \u00B7 12 MB",
         "1:05 \u00B7 12 MB"},
        {"svg", clip(ClipContent::makeSvg("a.svg"), ClipCategory::svg), all, "2.3 MB", "2.3 MB"},
        {"text: the source", withSource(clip(ClipContent::makeText("hi"), ClipCategory::text)), all, std::nullopt,
         "Editor"},
        {"picture knowing nothing: empty, not the source",
         withSource(clip(ClipContent::makeImage("a.png"), ClipCategory::image)), none, "", ""},
        {"svg knowing nothing: the source", withSource(clip(ClipContent::makeSvg("a.svg"), ClipCategory::svg)), none,
         std::nullopt, "Editor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto meta = CardLabels::metaText(c.item, c.measures);
        EXPECT_EQ(meta ? std::optional<std::string>(meta->toStdString()) : std::nullopt, c.meta);
        EXPECT_EQ(CardLabels::pillTooltip(c.item, c.measures).toStdString(), c.tooltip);
    }
}

// The flag, not the skin alone, decides between a black and a white fill: glass and cuttingBoard
// appear in both loops, black at 0.55 without it and white at 0.3 with it. Picnic has a fainter
// white of its own, 0.2.
TEST(CardLabelsTest, PillFillsSymbolsTitlesAndHints)
{
    // (The contrast of the pill's words on the cards as drawn is checked by the card gallery.)
    for (Skin skin : {Skin::light, Skin::corkBoard, Skin::glass, Skin::cuttingBoard})
        EXPECT_EQ(CardLabels::pillFill(skin, false), QColor::fromRgbF(0, 0, 0, 0.55f));
    for (Skin skin : {Skin::dark, Skin::cuttingBoard, Skin::blueprint, Skin::glass})
        EXPECT_EQ(CardLabels::pillFill(skin, true), QColor::fromRgbF(1, 1, 1, 0.3f));
    EXPECT_EQ(CardLabels::pillFill(Skin::picnic, true), QColor::fromRgbF(1, 1, 1, 0.2f));

    // Both arrays run parallel to ClipCategories::allCases, whose size bounds the loop. A category
    // added or moved there needs its symbol and title at the same position here.
    const char* symbols[] = {"tray.full",  "link", "paintpalette", "photo",   "chevron.left.forwardslash.chevron.right",
                             "app.dashed", "film", "doc.richtext", "doc.text"};
    const char* titles[] = {"All", "Links", "Colors", "Images", "SVG", "Icons", "Videos", "Documents", "Text"};
    for (std::size_t i = 0; i < ClipCategories::allCases.size(); ++i) {
        EXPECT_EQ(CardLabels::categorySymbol(ClipCategories::allCases[i]), symbols[i]);
        EXPECT_EQ(CardLabels::categoryTitle(ClipCategories::allCases[i]), titles[i]);
    }
    // The flag adds the plain-text half of the hint; CardModel's tooltip shows that longer form
    // for a clip with RTF data.
    EXPECT_EQ(CardLabels::defaultClickHint(false), "Click to paste");
    EXPECT_EQ(CardLabels::defaultClickHint(true), "Click to paste \u00B7 Shift-click for plain text");
}

}
}
