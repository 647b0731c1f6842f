/*
 * Checks the models behind a clip's detail view: preview, text editor, metadata, recognised text
 * and picture zoom. A test hands a clip or picture to a model, makes the calls that loading,
 * typing, saving or zooming would bring, and reads the state back. Callbacks that record or hold
 * back answers replace the store and the text recogniser where the number or order of calls
 * matters; the colour test sends its edit through the real store instead. Several tests reuse one
 * model for clip after clip, so they also check that nothing of the earlier clip stays.
 */
#include "CardsFixture.h"

#include "app/cards/previews/ClipMetadataModel.h"
#include "app/cards/previews/ClipPreviewModel.h"
#include "app/cards/previews/ClipTextEditorModel.h"
#include "app/cards/previews/MetadataRows.h"
#include "app/cards/previews/OcrSectionModel.h"
#include "app/cards/previews/ZoomScrollView.h"
#include "core/library/PictureZoom.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickView>
#include <QTextDocument>

namespace morvel::testing {
namespace {

class DetailViewsTest : public CardsFixture {};

TEST_F(DetailViewsTest, PreviewShowsEachKindAndItsFallbacks)
{
    const std::string picture = writePicture(40, 30);
    const std::string drawing =
        writeFile(store->imageDirectory(), "svg", "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>");
    // The bytes are no real PDF, which is enough here: the kind follows the clip's original name
    // and whether the stored file exists. The same stored file gives "pdf" under the name
    // Report.PDF and "document" under notes.txt.
    const std::string pdf = writeFile(store->fileDirectory(), "pdf", "%PDF-1.4 not really");
    const std::string video = writeFile(store->videoDirectory(), "mp4", "frames");
    auto link = [](std::optional<std::string> image) {
        ClipItem item = textClip("https://example.com", ClipCategory::link);
        item.editDetails().linkImageFilename = image;
        return item;
    };
    // Most kinds depend on the category together with what can be read. A colour that does not
    // parse falls back to text, and a lost picture or drawing becomes "missing", while an icon
    // keeps its kind without its file.
    struct Case {
        const char* name;
        ClipItem item;
        // Decides between "video" and "poster" for one and the same clip and file.
        bool playsVideo;
        const char* kind;
    } cases[] = {
        {"link with its picture", link(picture), false, "link"},
        {"link without", link(std::nullopt), false, "link"},
        {"readable colour", textClip("#ff8000", ClipCategory::color), false, "colour"},
        {"unreadable colour is text", textClip("rgb(255, 0, 0)", ClipCategory::color), false, "text"},
        {"SVG markup stays text", textClip("<svg xmlns='http://www.w3.org/2000/svg'/>"), false, "text"},
        {"picture", fileClip(ClipContent::makeImage(picture), ClipCategory::image), false, "picture"},
        {"picture gone", fileClip(ClipContent::makeImage("gone.png"), ClipCategory::image), false, "missing"},
        {"icon, even gone", fileClip(ClipContent::makeSvg("gone.svg"), ClipCategory::icon), false, "icon"},
        {"drawing", fileClip(ClipContent::makeSvg(drawing), ClipCategory::svg), false, "picture"},
        {"drawing gone", fileClip(ClipContent::makeSvg("gone.svg"), ClipCategory::svg), false, "missing"},
        {"video playing", fileClip(ClipContent::makeVideo(video), ClipCategory::video), true, "video"},
        {"video poster", fileClip(ClipContent::makeVideo(video), ClipCategory::video), false, "poster"},
        {"PDF by its former name, any case", fileClip(ClipContent::makeFile(pdf, "Report.PDF"), ClipCategory::file),
         false, "pdf"},
        {"PDF whose file is gone", fileClip(ClipContent::makeFile("gone.pdf", "Report.pdf"), ClipCategory::file), false,
         "document"},
        {"other document", fileClip(ClipContent::makeFile(pdf, "notes.txt"), ClipCategory::file), false, "document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipPreviewModel preview;
        preview.setServices(services.get());
        preview.setPlaysVideo(c.playsVideo);
        preview.setClip(c.item);
        EXPECT_EQ(preview.kind(), c.kind);
    }

    // The short form #fff is read as full white, yet the label keeps its three digits and just
    // turns them into capitals.
    ClipPreviewModel swatch;
    swatch.setServices(services.get());
    swatch.setClip(textClip("#fff", ClipCategory::color));
    EXPECT_EQ(swatch.colour(), QColor(Qt::white));
    EXPECT_EQ(swatch.colourLabel(), "#FFF");

    ClipPreviewModel withPicture;
    withPicture.setServices(services.get());
    withPicture.setClip(link(picture));
    EXPECT_FALSE(withPicture.linkPreviewSource().isEmpty());

    // Masking needs both a sensitive clip and a preview that is not revealed. These two models get
    // no services, so the answer must come from the clip and the flag alone.
    ClipItem secret = textClip("hunter2");
    secret.isSensitive = true;
    ClipPreviewModel masked;
    masked.setClip(secret);
    EXPECT_TRUE(masked.isMasked());
    masked.setIsRevealed(true);
    EXPECT_FALSE(masked.isMasked());
    ClipPreviewModel plain;
    plain.setClip(textClip("open"));
    EXPECT_FALSE(plain.isMasked());  // never blurred, whatever the flag
}

TEST_F(DetailViewsTest, PreviewTextIsRichWhenItReads)
{
    QTextDocument document;
    QQuickTextDocument* none = nullptr;
    ClipPreviewModel preview;
    preview.fillText(none);  // nothing to fill: nothing happens

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nTextEdit {}", QUrl());
    // A TextEdit is created because it supplies the QQuickTextDocument that fillText takes. The
    // area belongs to the edit, so the edit must live as long as the area is used, and the engine,
    // declared earlier, outlives both.
    std::unique_ptr<QObject> edit(component.create());
    auto* area = edit->property("textDocument").value<QQuickTextDocument*>();
    ASSERT_TRUE(area);

    ClipItem rich = textClip("Hello bold");
    rich.editDetails().rtfData = std::string("{\\rtf1 Hello \\b bold\\b0}");
    preview.setClip(rich);
    preview.fillText(area);
    EXPECT_EQ(area->textDocument()->toPlainText(), "Hello bold");
    EXPECT_TRUE(area->textDocument()->toHtml().contains("font-weight"));

    // The groups in this RTF are never closed, so it cannot be read and the clip's own text is
    // used. It goes into the same document, where it must replace the rich text of the clip
    // before.
    ClipItem broken = textClip("Just the text");
    broken.editDetails().rtfData = std::string("{\\rtf1 cut off {");
    preview.setClip(broken);
    preview.fillText(area);
    EXPECT_EQ(area->textDocument()->toPlainText(), "Just the text");
}

// The editor must tell a real edit from changes the text area makes by itself. What counts as
// unchanged is therefore the area's form of the text, handed over through loaded, and not the
// clip's exact characters.
TEST_F(DetailViewsTest, TheEditorSavesOnlyWhatTheUserChanged)
{
    std::vector<std::pair<Uuid, std::string>> updates;
    ClipTextEditorModel editor;
    // Records the calls in order, so the test can check how many saves went out as well as what
    // they carried.
    editor.setUpdate([&](const Uuid& id, const std::string& text) { updates.emplace_back(id, text); });
    const ClipItem clip = textClip("a\u00A0b\r\nc");
    editor.setClip(clip);

    // A text area gives back NBSP as a space and CRLF as LF: that is no edit.
    editor.loaded(QStringLiteral("a b\nc"));
    editor.save(QStringLiteral("a b\nc"));
    EXPECT_TRUE(updates.empty());
    // Reporting an edit sends nothing by itself. The text given to save decides, and here it
    // equals the loaded text again.
    editor.edited(QStringLiteral("a b\ncx"));
    editor.save(QStringLiteral("a b\nc"));  // typed back to what it was
    EXPECT_TRUE(updates.empty());

    // No call to edited comes first: save compares the text it is given, so a real difference goes
    // out even if no typing was reported.
    editor.save(QStringLiteral("#ff0000"));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].first, clip.id);
    EXPECT_EQ(updates[0].second, "#ff0000");

    editor.save(QStringLiteral(""));  // emptying it saves the empty text
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1].second, "");

    // The face follows the text: JSON and code monospaced, without a save.
    EXPECT_FALSE(editor.monospaced());
    // Valid JSON switches the face at once and plain words switch it back. The count of updates
    // stays at two through both, since edited never sends one.
    editor.edited(QStringLiteral("{\"a\": 1, \"b\": [1, 2]}"));
    EXPECT_TRUE(editor.monospaced());
    editor.edited(QStringLiteral("just words"));
    EXPECT_FALSE(editor.monospaced());
    EXPECT_EQ(updates.size(), 2u);
}

TEST_F(DetailViewsTest, EditingIntoAColourFilesTheClipAsAColour)
{
    // The clip has to come from the store this time, because updateText is called with its id. It
    // starts as ordinary words, so the colour category at the end can only come from the edit.
    store->addText("plain words here", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_FALSE(store->items().empty());
    // This is a copy, so the editor keeps the old text while the store's item changes.
    const ClipItem clip = store->items().front();
    ClipTextEditorModel editor;
    editor.setUpdate([&](const Uuid& id, const std::string& text) { store->updateText(id, text); });
    editor.setClip(clip);
    editor.loaded(QString::fromUtf8(clip.content.text()));
    editor.save(QStringLiteral("#ff0000"));
    EXPECT_EQ(store->items().front().content.text(), "#ff0000");
    EXPECT_EQ(store->items().front().category, ClipCategory::color);
}

TEST_F(DetailViewsTest, MetadataRowsInOrderAndOnlyWhenPresent)
{
    // Fixed answers that ignore the file name, so the rows can be checked without files on disk.
    // The missing duration stands for a video that could not be measured.
    CardLabels::Measures measures;
    measures.pixelDimensions = [](const std::string&) { return std::optional<std::string>("1920\u00D71080"); };
    measures.fileSize = [](const std::string&) { return std::optional<std::string>("2.3 MB"); };
    measures.videoDuration = [](const std::string&) { return std::optional<std::string>(); };
    measures.videoFileSize = [](const std::string&) { return std::optional<std::string>("12 MB"); };
    const Calendar calendar = Calendar::utc();
    // Flattens a row to "Label=value", with a star after the label of an editable one, so order,
    // editability and value are compared in one go. "Note*=" is an editable note with no text yet.
    auto labels = [&](const ClipItem& item, bool hidden) {
        std::vector<std::string> result;
        for (const auto& row : MetadataRows::build(item, hidden, measures, calendar, "en_US"))
            result.push_back(row.label.toStdString() + (row.editable ? "*" : "") + "=" + row.value.toStdString());
        return result;
    };

    ClipItem link = textClip("https://example.com/a", ClipCategory::link);
    link.editDetails().linkTitle = std::string("Title");
    link.editDetails().linkDescription = std::string("Words");
    link.editDetails().linkSiteName = std::string("Example");
    link.editDetails().sourceURL = std::string("https://source.example");
    link.timestamp = 0;  // 2001-01-01 00:00 UTC
    // With hiding on, the address becomes sixteen bullets although it has 21 characters, so the
    // mask does not give away its length. The source address gets no row at all. U+202F is the
    // narrow no-break space that the en_US format puts before AM.
    EXPECT_EQ(labels(link, true),
              (std::vector<std::string>{"Note*=", "Tags*=", "Title=Title", "Description=Words", "Site=Example",
                                        "URL=\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"
                                        "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022",
                                        "Copied=Jan 1, 2001, 12:00\u202FAM", "Type=Links"}));
    // Once shown, the source address comes straight after URL: Note, Tags, Title, Description,
    // Site and URL take places 0 to 5, which makes it row 6 and moves Copied down by one.
    EXPECT_EQ(labels(link, false)[6], "Source URL=https://source.example");

    ClipItem text = textClip("words");
    text.editDetails().linkTitle = std::string("ignored for text");
    text.editDetails().note = std::string("");  // present but empty still makes its value
    text.isPinned = false;
    text.editDetails().rtfData = std::string("{\\rtf1 x}");
    text.timestamp = 0;
    // The link title is left out because the clip is not a link, and an unpinned clip gets no
    // Pinned row. The RTF data adds the last row without being read for its content.
    EXPECT_EQ(labels(text, false), (std::vector<std::string>{"Note*=", "Tags*=", "Copied=Jan 1, 2001, 12:00\u202FAM",
                                                             "Type=Text", "Rich text=Shift-click for plain"}));

    ClipItem image = fileClip(ClipContent::makeImage("p.png"), ClipCategory::image);
    image.isPinned = true;
    image.editDetails().pinboardName = std::string("Work");
    image.editDetails().imageTags = std::string("cat, sofa");
    const auto imageRows = MetadataRows::build(image, false, measures, calendar, "en_US");
    // Row 1 is Tags. The tags found for the picture are shown below the user's own, not mixed into
    // the editable value.
    EXPECT_EQ(imageRows[1].below, "cat, sofa");
    std::vector<std::string> tail;
    // Starts at 4 to pass over Note, Tags, Copied and Type, which the clips above already cover.
    for (std::size_t i = 4; i < imageRows.size(); ++i)
        tail.push_back(imageRows[i].label.toStdString());
    EXPECT_EQ(tail, (std::vector<std::string>{"Dimensions", "Size", "Pinboard", "Pinned"}));

    // The measure would give a pixel size for any name, so the missing row shows that a drawing is
    // never given dimensions.
    const auto svgRows = labels(fileClip(ClipContent::makeSvg("s.svg"), ClipCategory::svg), false);
    EXPECT_EQ(std::count_if(svgRows.begin(), svgRows.end(), [](auto& r) { return r.starts_with("Dimensions"); }), 0);
    const auto videoRows = labels(fileClip(ClipContent::makeVideo("v.mp4"), ClipCategory::video), false);
    EXPECT_EQ(std::count_if(videoRows.begin(), videoRows.end(), [](auto& r) { return r.starts_with("Duration"); }), 0);
    // The value is 12 MB and not 2.3 MB, so a video's size comes from its own measure.
    EXPECT_EQ(videoRows.back(), "Size=12 MB");
}

TEST_F(DetailViewsTest, MetadataFieldsSaveChangesToTheirOwnClip)
{
    std::vector<std::string> saved;
    ClipMetadataModel list;
    list.setSaves({[&](const Uuid& id, const std::optional<std::string>& t) {
                       saved.push_back("note " + id.toString() + " " + *t);
                   },
                   [&](const Uuid& id, const std::optional<std::string>& t) {
                       saved.push_back("tags " + id.toString() + " " + *t);
                   }});
    const ClipItem first = textClip("one");
    const ClipItem second = textClip("two");
    // The list now shows the second clip, while the saves below carry the first clip's id, as
    // happens when a field finishes after the selection has moved on.
    list.setClip(second);
    const QString firstId = QString::fromStdString(first.id.toString());
    list.save("Note", firstId, "old", "old");  // unchanged: a note written elsewhere meanwhile stays
    EXPECT_TRUE(saved.empty());
    list.save("Tags", firstId, "", "red, blue");  // the row made for the first clip saves to it
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], "tags " + first.id.toString() + " red, blue");
    // The text did change, but the id cannot be parsed, so there is no clip to save to and the
    // call is dropped.
    list.save("Note", "not an id", "", "x");
    EXPECT_EQ(saved.size(), 1u);
}

TEST_F(DetailViewsTest, RecognisedTextLinesAndSectionStates)
{
    using L = OcrLines::Line;
    // The number is the heading level, with 0 for ordinary text. A heading needs its marks
    // followed by a space, and exactly one space is removed: "#  lead" keeps the second. Four
    // marks, or marks with no space after them, leave the line whole as text. Empty lines are
    // kept, including the one after a final line break.
    EXPECT_EQ(OcrLines::parse("# Word\nbody"), (std::vector<L>{{1, "Word"}, {0, "body"}}));
    EXPECT_EQ(OcrLines::parse("#### four\n#x"), (std::vector<L>{{0, "#### four"}, {0, "#x"}}));
    EXPECT_EQ(OcrLines::parse("#  lead"), (std::vector<L>{{1, " lead"}}));
    EXPECT_EQ(OcrLines::parse("# "), (std::vector<L>{{1, ""}}));
    EXPECT_EQ(OcrLines::parse("a\n\nb"), (std::vector<L>{{0, "a"}, {0, ""}, {0, "b"}}));
    EXPECT_EQ(OcrLines::parse("###"), (std::vector<L>{{0, "###"}}));
    EXPECT_EQ(OcrLines::parse("a\n"), (std::vector<L>{{0, "a"}, {0, ""}}));

    // Holds the unanswered requests by picture name, so the test can answer them late and in the
    // order it chooses.
    std::map<std::string, std::function<void(std::optional<std::string>)>> waiting;
    services->enrichment.recognizedText = [&](const std::string& name, auto completion) {
        if (name == "cached.png")
            completion(std::string("## Heading\nbody"));  // answered inside the call
        else
            waiting[name] = completion;
    };

    OcrSectionModel section;
    section.setServices(services.get());
    section.setClip(fileClip(ClipContent::makeImage("cached.png"), ClipCategory::image));
    // The answer arrived before the request returned. A section that marked itself as loading
    // after asking would stay that way for good.
    EXPECT_FALSE(section.loading());  // no spinner left behind by a cached answer
    EXPECT_TRUE(section.hasText());
    section.copyText();  // without the heading markers, as the application's own write
    EXPECT_EQ(clipboard.text(), QString("Heading\nbody"));
    // One skip is waiting in the store's ledger for the one write just made, so the copied text
    // need not come back as a new clip.
    EXPECT_EQ(store->ledger().pendingSkips(), 1);

    // The text of the cached picture must go at once, before the new answer is there, or it would
    // be shown under the wrong picture.
    section.setClip(fileClip(ClipContent::makeImage("slow.png"), ClipCategory::image));
    EXPECT_TRUE(section.loading());
    EXPECT_FALSE(section.hasText());
    section.setClip(fileClip(ClipContent::makeImage("other.png"), ClipCategory::image));
    waiting["slow.png"](std::string("late"));  // for the clip shown before: dropped
    EXPECT_FALSE(section.hasText());
    waiting["other.png"](std::nullopt);  // nothing recognised: back to empty
    EXPECT_FALSE(section.loading());
    EXPECT_FALSE(section.hasText());

    // A text clip has no picture to recognise, so the section is idle straight away and waits for
    // no answer.
    section.setClip(textClip("not a picture"));
    EXPECT_FALSE(section.loading());
    EXPECT_FALSE(section.hasText());
}

TEST_F(DetailViewsTest, PictureZoomFromFitToSixTimes)
{
    ZoomScrollView view;
    view.setSize(QSizeF(400, 300));
    QImage large(4000, 3000, QImage::Format_RGB32);
    large.fill(Qt::gray);
    view.show(large);
    // The smaller of 400 / 4000 and 300 / 3000; both are 0.1.
    EXPECT_DOUBLE_EQ(view.fitMagnification(), 0.1);
    EXPECT_EQ(view.label(), "Fit");
    EXPECT_TRUE(view.isFitted());

    view.zoom(PictureZoom::afterDoubleClick(view.magnification(), view.fitMagnification()), std::nullopt, false);
    EXPECT_DOUBLE_EQ(view.magnification(), 0.25);
    // The label counts from the fitted size, not from the picture's pixels: 0.25 / 0.1 gives 2.5.
    EXPECT_EQ(view.label(), "2.5\u00D7");
    view.zoom(0.1, std::nullopt, false);
    view.zoom(PictureZoom::zoomedIn(view.magnification(), 0.1), std::nullopt, false);
    EXPECT_NEAR(view.magnification(), 0.15, 1e-9);
    EXPECT_EQ(view.label(), "1.5\u00D7");
    // A step multiplies by 1.5, so 0.15 becomes 0.225, which is 2.25 times the fit and is shown
    // rounded as 2.3.
    view.zoom(PictureZoom::zoomedIn(view.magnification(), 0.1), std::nullopt, false);
    EXPECT_EQ(view.label(), "2.3\u00D7");
    // More steps than needed: 0.3375, 0.50625, and then the limit of six times the fit, 0.6, where
    // the remaining steps change nothing.
    for (int i = 0; i < 10; ++i)
        view.zoom(PictureZoom::zoomedIn(view.magnification(), 0.1), std::nullopt, false);
    EXPECT_NEAR(view.magnification(), 0.6, 1e-9);
    EXPECT_EQ(view.label(), "6\u00D7");

    view.zoom(0.12, std::nullopt, false);
    // A full step out from 0.12 would be 0.12 / 1.5 = 0.08, below the fit.
    view.zoom(PictureZoom::zoomedOut(view.magnification(), 0.1), std::nullopt, false);
    EXPECT_DOUBLE_EQ(view.magnification(), 0.1);  // lands on the fit, not below
    EXPECT_TRUE(view.isFitted());

    // A fitted picture stays fitted when the viewer grows; a zoomed one keeps its magnification.
    view.setSize(QSizeF(800, 600));
    EXPECT_DOUBLE_EQ(view.magnification(), 0.2);
    // The fit is 0.2 here and 0.1 after shrinking. 0.5 lies between the fit and six times the fit
    // in both sizes, so no limit forces a change.
    view.zoom(0.5, std::nullopt, false);
    view.setSize(QSizeF(400, 300));
    EXPECT_DOUBLE_EQ(view.magnification(), 0.5);

    // Smaller than the view: enlarged to fit, and centred.
    ZoomScrollView small;
    small.setSize(QSizeF(400, 300));
    QImage little(100, 50, QImage::Format_RGB32);
    small.show(little);
    // The width decides: 400 / 100 is 4, while the height would allow 300 / 50 = 6.
    EXPECT_DOUBLE_EQ(small.fitMagnification(), 4);
    EXPECT_EQ(small.label(), "Fit");
    EXPECT_DOUBLE_EQ(small.origin().x(), 0);
    // The origin is in picture units. At 4 times, the view is 75 units high for a picture of 50,
    // so it starts at -12.5 and leaves equal bands above and below. The width fits exactly, which
    // makes x 0.
    EXPECT_DOUBLE_EQ(small.origin().y(), (50 - 300 / 4.0) / 2);
}

}
}
