/*
 * Checks what the library's list derives from a clip: the kind and symbol of its thumbnail, its
 * title and its size cell. Most tests walk a table of clips made by one helper, so covering
 * another kind of clip takes one more row. Content and category are set independently, which lets
 * the rows show which of the two decides. Measures of pictures, videos and files are passed in as
 * functions with fixed answers, so the file names in the tables need no files behind them.
 */
#include "app/library/LibraryTitle.h"

#include <gtest/gtest.h>

namespace morvel::testing {
namespace {

// Nothing here checks that content and category agree. `details` edits the item's own details in
// place; when it is left out they stay as a new item has them.
ClipItem clipOf(ClipContent content, ClipCategory category, std::function<void(ClipDetails&)> details = {})
{
    ClipItem item;
    item.content = std::move(content);
    item.category = category;
    if (details)
        details(item.editDetails());
    return item;
}

TEST(LibraryTitleTest, ThumbnailKindAndTileSymbolByContentAndCategory)
{
    const char* const code = "chevron.left.forwardslash.chevron.right";
    // With text content the kind is "text" whatever the category, and the category picks the
    // symbol. With SVG content the category picks the kind too: "drawing" for svg, "icon" for
    // icon.
    struct Case {
        ClipItem item;
        const char* kind;
        const char* symbol;
    } cases[] = {
        {clipOf(ClipContent::makeText("notes"), ClipCategory::text), "text", "doc.text"},
        {clipOf(ClipContent::makeText("https://example.org"), ClipCategory::link), "text", "link"},
        {clipOf(ClipContent::makeText("not a colour"), ClipCategory::color), "text", "paintpalette"},
        {clipOf(ClipContent::makeText("all"), ClipCategory::all), "text", "tray.full"},
        {clipOf(ClipContent::makeText("a.png"), ClipCategory::image), "text", "photo"},
        {clipOf(ClipContent::makeText("<svg/>"), ClipCategory::svg), "text", code},
        {clipOf(ClipContent::makeText("icon"), ClipCategory::icon), "text", "app.dashed"},
        {clipOf(ClipContent::makeText("v.mp4"), ClipCategory::video), "text", "film"},
        {clipOf(ClipContent::makeText("/tmp/a"), ClipCategory::file), "text", "doc.richtext"},
        // Drawn from their files: a picture and a drawing show a symbol until they arrive (or
        // when they cannot); an icon, a video and a document have views with their own.
        {clipOf(ClipContent::makeImage("a.png"), ClipCategory::image), "picture", "photo"},
        {clipOf(ClipContent::makeSvg("a.svg"), ClipCategory::svg), "drawing", code},
        {clipOf(ClipContent::makeSvg("a.svg"), ClipCategory::icon), "icon", ""},
        {clipOf(ClipContent::makeVideo("v.mp4"), ClipCategory::video), "video", ""},
        {clipOf(ClipContent::makeFile("x.pdf", "x.pdf"), ClipCategory::file), "document", ""},
    };
    for (const auto& c : cases) {
        // The rows have no names, so kind and symbol together tell which one failed: "text photo"
        // is the text filed under images, "picture photo" the real picture.
        SCOPED_TRACE(std::string(c.kind) + " " + c.symbol);
        EXPECT_EQ(LibraryTitle::thumbnailKind(c.item), QString::fromUtf8(c.kind));
        EXPECT_EQ(LibraryTitle::thumbnailSymbol(c.item), QString::fromUtf8(c.symbol));
    }
}

TEST(LibraryTitleTest, TitleByContentThenCategory)
{
    const LibraryTitle::PixelDimensions sizes = [](const std::string& name) -> std::optional<std::string> {
        // One name has a size and every other answers nothing, which is how the "picture gone" row
        // gets its bare "Image". The escape takes exactly four hex digits, so the literal is 1200,
        // the multiplication sign and then 800.
        if (name == "seen.png")
            return "1200\u00D7800";
        return std::nullopt;
    };
    // Details change a title in two ways: a link's title replaces its address, while a colour's
    // name goes in front of its code and both are shown. A file is titled by the second name given
    // to `makeFile`, not by the first, and a text loses its trailing line breaks.
    struct Case {
        const char* name;
        ClipItem item;
        const char* title;
    } cases[] = {
        {"icon", clipOf(ClipContent::makeSvg("a.svg"), ClipCategory::icon), "Icon"},
        {"svg", clipOf(ClipContent::makeSvg("a.svg"), ClipCategory::svg), "SVG"},
        {"video", clipOf(ClipContent::makeVideo("v.mp4"), ClipCategory::video), "Video"},
        {"file", clipOf(ClipContent::makeFile("x.pdf", "Report 2024.pdf"), ClipCategory::file), "Report 2024.pdf"},
        {"picture", clipOf(ClipContent::makeImage("seen.png"), ClipCategory::image), "Image \u00B7 1200\u00D7800"},
        {"picture gone", clipOf(ClipContent::makeImage("gone.png"), ClipCategory::image), "Image"},
        {"link", clipOf(ClipContent::makeText("https://example.org/a"), ClipCategory::link), "https://example.org/a"},
        {"link with title",
         clipOf(ClipContent::makeText("https://example.org/a"), ClipCategory::link,
                [](ClipDetails& d) { d.linkTitle = "Example page"; }),
         "Example page"},
        {"colour", clipOf(ClipContent::makeText("#3366FF"), ClipCategory::color), "#3366FF"},
        {"named colour",
         clipOf(ClipContent::makeText("#3366FF"), ClipCategory::color, [](ClipDetails& d) { d.colorName = "Blue"; }),
         "Blue \u00B7 #3366FF"},
        {"text", clipOf(ClipContent::makeText("Hello there\n\n\n"), ClipCategory::text), "Hello there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LibraryTitle::title(c.item, sizes).toStdString(), c.title);
    }
}

TEST(LibraryTitleTest, LongTextIsCutAtSixHundredCharacters)
{
    const ClipItem item = clipOf(ClipContent::makeText(std::string(2000, 'a')), ClipCategory::text);
    // A QString's size counts UTF-16 units, one for each 'a', so the title must be exactly 600
    // long; an ellipsis added after the cut would make it 601 and fail. The measure can be left
    // empty because a text's title carries no picture size.
    EXPECT_EQ(LibraryTitle::title(item, {}).size(), 600);
}

// The size cell by kind; a measure that answers nothing, or is missing, leaves the cell empty.
TEST(LibraryTitleTest, SizeTextByKind)
{
    CardLabels::Measures measures;
    // Builds a measure that gives the same answer for every name except those starting with
    // "gone", for which it has none. The inner function keeps only the pointer, which stays valid
    // because the answers are string literals.
    const auto known = [](const char* answer) {
        return [answer](const std::string& name) -> std::optional<std::string> {
            return name.starts_with("gone") ? std::nullopt : std::optional<std::string>(answer);
        };
    };
    // The four answers all differ, so a cell that asks the wrong measure fails: a drawing or an
    // icon must give 3.1 kB from `fileSize`, a document 2.0 MB from `documentFileSize`.
    measures.pixelDimensions = known("1200\u00D7800");
    measures.fileSize = known("3.1 kB");
    measures.videoDuration = known("1:02:03");
    measures.documentFileSize = known("2.0 MB");
    // Runs of white space part words only once: in "one two  three\nfour" the double space and the
    // line break each count as a single gap, which gives 4. The singular is for 1 alone, so an
    // empty text reads "0 words" and is not left blank.
    struct Case {
        const char* name;
        ClipItem item;
        const char* size;
    } cases[] = {
        {"one word", clipOf(ClipContent::makeText("hello"), ClipCategory::text), "1 word"},
        {"empty text", clipOf(ClipContent::makeText(""), ClipCategory::text), "0 words"},
        {"words", clipOf(ClipContent::makeText("one two  three\nfour"), ClipCategory::text), "4 words"},
        {"picture", clipOf(ClipContent::makeImage("a.png"), ClipCategory::image), "1200\u00D7800"},
        {"picture unreadable", clipOf(ClipContent::makeImage("gone.png"), ClipCategory::image), ""},
        {"drawing", clipOf(ClipContent::makeSvg("a.svg"), ClipCategory::svg), "3.1 kB"},
        {"icon", clipOf(ClipContent::makeSvg("a.svg"), ClipCategory::icon), "3.1 kB"},
        {"video", clipOf(ClipContent::makeVideo("v.mp4"), ClipCategory::video), "1:02:03"},
        {"video without a length", clipOf(ClipContent::makeVideo("gone.mp4"), ClipCategory::video), ""},
        {"document", clipOf(ClipContent::makeFile("x.pdf", "x.pdf"), ClipCategory::file), "2.0 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LibraryTitle::sizeText(c.item, measures).toStdString(), c.size);
    }
    // The same video gives "1:02:03" in the table above; here no measure is set at all, so the
    // duration has nothing to come from.
    EXPECT_EQ(LibraryTitle::sizeText(clipOf(ClipContent::makeVideo("v.mp4"), ClipCategory::video), {}), "");
}

}
}
