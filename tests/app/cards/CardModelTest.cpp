/*
 * Checks CardModel, the state behind one card, together with the services it draws on.
 * CardsFixture supplies the clip builders, store, theme, thumbnails and a scheduler whose clock
 * moves only when a test advances it; model() builds a card for a clip. The tests set properties
 * or swap the clip as a view would, then read back the derived values or count change signals.
 * Later tests go through CardPictures, which loads pictures as futures, and through replaced
 * enrichment callbacks that record what a card asks for.
 */
#include "CardsFixture.h"

#include "app/cards/faces/CardPictures.h"
#include "core/cards/TextCardExcerpt.h"
#include "platform/testing/FileSizeLimit.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace morvel::testing {
namespace {

class CardModelTest : public CardsFixture {};

TEST_F(CardModelTest, ControlsShowAsTheCardsStateSays)
{
    // Inputs come first, then the expected results. Copy starts with a padding of 6 and moves 26
    // further for each of the recognised-text and reveal controls that shows: 6, 32, 58. The
    // shrink to 0.96 needs the pointer and is off in multi-select; controls shown without the
    // pointer leave the scale at 1. The top margin grows from 10 to 28 once a control is offered
    // and called for, and stays 28 in multi-select although the controls are hidden.
    struct Case {
        const char* name;
        bool hovered, showsHoverControls, multi, copy, select, remove, sensitive, ocr;
        bool ocrShown, selectShown, copyShown, removeShown, revealShown;
        int copyPadding;
        double scale;
        int topMargin;
    } cases[] = {
        {"resting, nothing offered", false, false, false, false, false, false, false, false, false, false, false, false,
         false, 6, 1, 10},
        {"hovered text card with copy and remove", true, false, false, true, false, true, false, false, false, false,
         true, true, false, 6, 0.96, 28},
        {"hovered remove alone moves the text below it", true, false, false, false, false, true, false, false, false,
         false, false, true, false, 6, 0.96, 28},
        {"hovered with no control keeps its margin", true, false, false, false, false, false, false, false, false,
         false, false, false, false, 6, 0.96, 10},
        {"select keeps remove away", true, false, false, true, true, true, false, false, false, true, true, false,
         false, 6, 0.96, 28},
        {"shown without the pointer: no shrink", false, true, false, true, false, true, false, false, false, false,
         true, true, false, 6, 1, 28},
        {"recognised text moves copy by 26", true, false, false, true, false, false, false, true, true, false, true,
         false, false, 32, 0.96, 28},
        {"sensitive moves copy by 26", true, false, false, true, false, false, true, false, false, false, true, false,
         true, 32, 0.96, 28},
        {"both move it by 52", true, false, false, true, false, false, true, true, true, false, true, false, true, 58,
         0.96, 28},
        {"multi-select hides every control and the shrink", true, true, true, true, true, true, true, true, false,
         false, false, false, false, 6, 1, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipItem item = textClip("Hello");
        item.isSensitive = c.sensitive;
        auto card = model(item);
        card->setHovered(c.hovered);
        card->setShowsHoverControls(c.showsHoverControls);
        card->setIsMultiSelect(c.multi);
        card->setOffersCopy(c.copy);
        card->setOffersSelect(c.select);
        card->setShowsHoverRemove(c.remove);
        // The text is set only for the rows that have some, because having it is what brings up
        // the recognised-text control.
        if (c.ocr)
            card->setOcrText(std::string("# Title\nbody"));
        EXPECT_EQ(card->showsOcrControl(), c.ocrShown);
        EXPECT_EQ(card->showsSelectControl(), c.selectShown);
        EXPECT_EQ(card->showsCopyControl(), c.copyShown);
        EXPECT_EQ(card->showsRemoveControl(), c.removeShown);
        EXPECT_EQ(card->showsRevealControl(), c.revealShown);
        EXPECT_EQ(card->copyTrailingPadding(), c.copyPadding);
        EXPECT_EQ(card->hoverScale(), c.scale);
        EXPECT_EQ(card->textTopMargin(), c.topMargin);
    }
}

TEST_F(CardModelTest, FrameBySelectionAndSkin)
{
    // One card serves all the skins: its border must follow the theme as it changes, not keep the
    // values it was built with.
    auto card = model(textClip("Hello"));
    struct Case {
        Skin skin;
        double width;
    } cases[] = {{Skin::glass, 0.5}, {Skin::cuttingBoard, 1.5}, {Skin::blueprint, 1}, {Skin::corkBoard, 0.5}};
    for (const auto& c : cases) {
        theme.setSkin(c.skin);
        EXPECT_EQ(card->borderWidth(), c.width);
        EXPECT_EQ(card->borderColor(), theme.tileStroke());
    }
    theme.setSkin(Skin::corkBoard);
    EXPECT_EQ(card->textTopMargin(), 28);  // the pin's room, without the pointer
    // Any index above zero tried here means selected, and selection overrides the skin's frame:
    // corkBoard's 0.5 becomes 2 in the accent colour. Zero means not selected.
    card->setSelectionIndex(3);
    EXPECT_TRUE(card->isSelected());
    EXPECT_EQ(card->borderWidth(), 2);
    EXPECT_EQ(card->borderColor(), theme.accent());
    card->setSelectionIndex(0);
    EXPECT_FALSE(card->isSelected());
}

TEST_F(CardModelTest, SensitiveClipsAndRecycledCards)
{
    // Revealing and recognised text belong to the clip on show, not to the card object, which may
    // be handed another clip. Were they carried over, a second secret would appear unmasked.
    ClipItem secret = textClip("hunter2");
    secret.isSensitive = true;
    auto card = model(secret);
    EXPECT_TRUE(card->isMasked());
    card->toggleReveal();
    EXPECT_FALSE(card->isMasked());
    card->setOcrText(std::string("## Heading\nline"));
    // The Markdown heading marks are dropped from the extracted text, while the line break stays.
    EXPECT_EQ(card->extractedText(), "Heading\nline");

    // The same clip with a new value (an edit) keeps the card's state; another clip starts anew.
    ClipItem edited = secret;
    // The edit is made on a copy of the same clip, so setItem sees a changed value with the same
    // identity. The clip from textClip below is a different one, and that alone resets the card.
    edited.editDetails().note = std::string("a note");
    card->setItem(edited);
    EXPECT_TRUE(card->revealed());
    EXPECT_TRUE(card->hasOcrText());
    ClipItem other = textClip("other secret");
    other.isSensitive = true;
    card->setItem(other);
    EXPECT_FALSE(card->revealed());
    EXPECT_TRUE(card->isMasked());
    EXPECT_FALSE(card->hasOcrText());
}

// A card of a text of megabytes shows what its start holds: the excerpt around a match there, the
// opening when the match is further on, the first 20,000 characters expanded, and the length
// label of what it read until the whole text is counted off this thread; a later card of the
// same clip has the whole count at once.
TEST_F(CardModelTest, AHugeTextShowsWhatItsStartHolds)
{
    // The loop stops once the text reaches 3,000,000 bytes, and `lines` then equals the number of
    // lines added. "zebra" stands only at the very end, far beyond the part a card reads at first.
    std::string text = "Budget review\n";
    int lines = 0;
    for (; text.size() < 3000000; ++lines)
        text += "line " + std::to_string(lines) + " of the quarterly numbers, checked twice\n";
    text += "zebra";
    const ClipItem clip = textClip(text);
    auto card = model(clip);
    // Has to be checked before anything runs the event loop, since the whole count replaces this
    // label as soon as it is delivered.
    EXPECT_TRUE(card->typePillLabel().endsWith(QStringLiteral("+ words"))) << card->typePillLabel().toStdString();
    const QString whole = QString::fromStdString(*TextCardExcerpt::wordsLabel(2 + 8 * lines + 1, services->locale()));
    // Waiting keeps the event loop running, which lets the count made on another thread reach the
    // card.
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->typePillLabel() == whole; }, 10000))
        << card->typePillLabel().toStdString() << ", not " << whole.toStdString();
    // Read straight after building, with no event loop in between, so the count must already be
    // kept for the clip.
    EXPECT_EQ(model(clip)->typePillLabel(), whole);
    // An empty query, one that matches near the start, and one that matches only past what the
    // card reads. The last must look just like no query at all.
    for (const char* query : {"", "quarterly", "zebra"}) {
        SCOPED_TRACE(query);
        card->setSearchQuery(QString::fromUtf8(query));
        const auto runs = card->excerpt().runs();
        ASSERT_FALSE(runs.empty());
        // Holds for "quarterly" too: its first match is in the line right after the heading, so
        // the excerpt around it still begins at the start of the text.
        EXPECT_TRUE(runs.front().text.startsWith(QStringLiteral("Budget review")));
        // The opening's first line is medium; an excerpt around a match is not, and marks it.
        const bool matched = std::string(query) == "quarterly";
        EXPECT_EQ(runs.front().weight == StyledRun::Weight::medium, !matched);
        EXPECT_EQ(std::any_of(runs.begin(), runs.end(), [](const StyledRun& run) { return run.marked; }), matched);
        const QString expanded = card->fullText().text();
        EXPECT_EQ(expanded.size(), 20000);
        const auto full = card->fullText().runs();
        const auto marks = std::count_if(full.begin(), full.end(), [](const StyledRun& run) { return run.marked; });
        // Marks are held against the occurrences in the 20,000 characters shown, not in the whole
        // text, so "zebra" gives 0.
        EXPECT_EQ(marks, matched ? expanded.count(QStringLiteral("quarterly")) : 0);
    }
}

TEST_F(CardModelTest, TooltipsAndInfoStrip)
{
    ClipItem rich = textClip("Hello");
    // The RTF data is what adds the Shift-click half to the default hint: only a clip with
    // formatting has a plain form to offer.
    rich.editDetails().rtfData = std::string("{\\rtf1 Hello}");
    rich.editDetails().sourceApp = std::string("Editor");
    rich.editDetails().note = std::string("remember");
    auto card = model(rich);
    EXPECT_EQ(card->cardTooltip(), "Click to paste \u00B7 Shift-click for plain text");
    // A hint set from outside replaces the default entirely, including the part about plain text.
    card->setClickHint("Click to preview");
    EXPECT_EQ(card->cardTooltip(), "Click to preview");
    card->setIsMultiSelect(true);  // a click chooses the card
    EXPECT_EQ(card->cardTooltip(), "");
    card->setIsMultiSelect(false);
    EXPECT_EQ(card->pillTooltip(), "Editor");
    EXPECT_EQ(card->note(), "remember");
    EXPECT_EQ(card->categorySymbol(), "doc.text");  // no icon for a clip without a desktop id
    EXPECT_EQ(card->sourceIcon(), "");
    EXPECT_EQ(card->relativeTime(), "just now");
    // 420 seconds on the scheduler's clock, which the age is worked out from, so the test waits
    // for no real time.
    scheduler.advance(7 * 60);
    EXPECT_EQ(card->relativeTime(), "7m ago");
    EXPECT_FALSE(card->hasReminder());
}

// The reminder badge says when the reminder fires, and "Due ..." once its time has passed; it
// follows the card's clock tick.
TEST_F(CardModelTest, TheReminderBadgeFollowsTheClock)
{
    ClipItem clip = textClip("call the plumber");
    // Times are in seconds on the scheduler's clock. The reminder fires an hour from now, and the
    // advance below goes 5 minutes past it, hence "Due 5 min ago".
    const double now = scheduler.clock().now();
    clip.editDetails().reminder = ClipReminder(now + 3600, std::nullopt, now);
    auto card = model(clip);
    ASSERT_TRUE(card->hasReminder());
    EXPECT_FALSE(card->reminderDue());
    EXPECT_FALSE(card->reminderBadge().isEmpty());
    EXPECT_FALSE(card->reminderBadge().startsWith("Due"));

    QSignalSpy changes(card.get(), &CardModel::reminderChanged);
    scheduler.advance(3600 + 5 * 60);
    // The tick tells the card that time has passed. Exactly one signal is expected from the
    // advance and the tick together; without a signal, a view bound to the badge would keep
    // showing the old text.
    card->setClockTick(card->clockTick() + 1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(card->reminderDue());
    EXPECT_EQ(card->reminderBadge(), "Due 5 min ago");

    auto plain = model(textClip("no reminder"));
    EXPECT_EQ(plain->reminderBadge(), "");
    EXPECT_FALSE(plain->reminderDue());
}

// A clip the disk has not taken is not shown as kept: its card says so until it is written.
TEST_F(CardModelTest, AClipNotOnDiskSaysSo)
{
    // Declared outside the block because the card has to outlive the limit: the same card must
    // change its label once writing works again.
    std::unique_ptr<CardModel> card;
    {
        // While this object lives, the store can't write the clip to disk. It has to be in place
        // before addText, or the clip would be saved at once.
        FileSizeLimit full(0);
        store->addText("copied onto a full disk", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        card = model(store->items().front());
        EXPECT_EQ(card->relativeTime(), "Not saved yet");
    }
    // The spy starts after the limit is lifted, so it counts only the signals that come with the
    // later write. Advancing the scheduler gives the store its chance to try again.
    QSignalSpy times(card.get(), &CardModel::timeChanged);
    scheduler.advance(5);
    EXPECT_EQ(card->relativeTime(), "just now");
    EXPECT_GE(times.count(), 1);
}

TEST_F(CardModelTest, FacesAndTheirPictures)
{
    // The clips pair content with category so that each face has one deciding fact. Icon and
    // drawing share one SVG file and differ by category alone; "gone.png" is never written; the
    // markup starts with spaces and has the link category, yet counts as SVG, while "<svg>" in the
    // middle of a sentence does not.
    const std::string picture = writePicture(40, 30);
    const std::string svg =
        writeFile(store->imageDirectory(), "svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='20'/>");
    ClipItem image = fileClip(ClipContent::makeImage(picture), ClipCategory::image);
    ClipItem missing = fileClip(ClipContent::makeImage("gone.png"), ClipCategory::image);
    ClipItem icon = fileClip(ClipContent::makeSvg(svg), ClipCategory::icon);
    ClipItem drawing = fileClip(ClipContent::makeSvg(svg), ClipCategory::svg);
    ClipItem colour = textClip("#FF8000", ClipCategory::color);
    ClipItem rgb = textClip("rgb(255, 0, 0)", ClipCategory::color);
    ClipItem markup = textClip("  <svg xmlns='http://www.w3.org/2000/svg'/>", ClipCategory::link);
    ClipItem mention = textClip("see <svg> here", ClipCategory::text);

    EXPECT_EQ(model(image)->faceName(), "picture");
    EXPECT_EQ(model(image)->pictureSource(), QString("image://morvel/image/") + QString::fromStdString(picture));
    EXPECT_EQ(model(missing)->faceName(), "picturePlaceholder");
    EXPECT_EQ(model(icon)->faceName(), "icon");
    EXPECT_EQ(model(drawing)->faceName(), "svg");
    EXPECT_EQ(model(colour)->faceName(), "colour");
    // The hex pairs give the channels: FF is 255, 80 is 128, 00 is 0. The rgb(...) text has the
    // same category but isn't read as a colour, so it gets the text face.
    EXPECT_EQ(model(colour)->colour(), QColor(255, 128, 0));
    EXPECT_EQ(model(rgb)->faceName(), "text");
    EXPECT_EQ(model(markup)->faceName(), "svgText");
    EXPECT_EQ(model(mention)->faceName(), "text");
    // A document's face names it (documents of one type share their picture); no other face does.
    const std::string report = writeFile(store->fileDirectory(), "txt", "Quarterly report");
    auto document = model(fileClip(ClipContent::makeFile(report, "report.txt"), ClipCategory::file));
    EXPECT_EQ(document->faceName(), "document");
    EXPECT_EQ(document->documentName(), "report.txt");
    EXPECT_EQ(model(image)->documentName(), "");

    // A provided picture: the store is not asked; without one, the placeholder.
    auto provided = model(image);
    // The file exists, yet the card must show the placeholder until a picture is handed to it.
    provided->setPicturesProvided(true);
    EXPECT_EQ(provided->faceName(), "picturePlaceholder");
    provided->setProvidedPicture("image://board/1");
    EXPECT_EQ(provided->faceName(), "picture");
    EXPECT_EQ(provided->pictureSource(), "image://board/1");

    // Expanding changes only text.
    auto colourCard = model(colour);
    colourCard->setIsExpanded(true);
    EXPECT_EQ(colourCard->faceName(), "colour");
    auto textCard = model(mention);
    textCard->setIsExpanded(true);
    EXPECT_EQ(textCard->faceName(), "expandedText");
}

// A picture whose file is missing costs one look on the main thread, not one per card built;
// a change of the store looks again.
TEST_F(CardModelTest, AMissingPictureIsLookedForOnce)
{
    ClipItem late = fileClip(ClipContent::makeImage("late.png"), ClipCategory::image);
    // Each pass builds a new card, so the missing result has to be kept outside the card for the
    // count to stay at 1.
    for (int build = 0; build < 3; ++build)
        EXPECT_EQ(model(late)->faceName(), "picturePlaceholder");
    EXPECT_EQ(thumbnails.headerReadCount(), 1);

    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // Written straight into the directory, behind the store's back. Nothing tells the store of a
    // change, so the next card still gets the remembered miss.
    ASSERT_TRUE(picture.save(store->imageDirectory() + "/late.png"));
    EXPECT_EQ(model(late)->faceName(), "picturePlaceholder");
    // Any change of the store will do; the text itself has nothing to do with the picture. The
    // next card looks a second time and finds the file, and that result is kept too, so the count
    // ends at 2.
    store->addText("the picture arrived", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(model(late)->faceName(), "picture");
    EXPECT_EQ(model(late)->faceName(), "picture");
    EXPECT_EQ(thumbnails.headerReadCount(), 2);
}

TEST_F(CardModelTest, PicturesLoadOffTheMainThreadAndFailuresAreTriedAgain)
{
    const std::string svg =
        writeFile(store->imageDirectory(), "svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='20'/>");
    // Keeps processing events while the load runs, so that work handed back to this thread can
    // finish; blocking on the future would hold that work up.
    auto wait = [](QFuture<std::optional<QImage>> future) {
        while (!future.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return future.result();
    };
    CardPictures& pictures = services->pictures();
    const auto drawn = wait(pictures.load(QString::fromStdString("svg/" + svg)));
    ASSERT_TRUE(drawn);
    // The drawing is 10 by 20, so the longer side is scaled from 20 to 512, a factor of 25.6, and
    // the width becomes 256.
    EXPECT_EQ(drawn->size(), QSize(256, 512));  // longer side 512, aspect kept

    // Loaded once before the file exists, so there is a failure that could have been remembered.
    EXPECT_FALSE(wait(pictures.load("svg/later.svg")));
    QFile later(store->imageDirectory() + "/later.svg");
    later.open(QIODevice::WriteOnly);
    later.write("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'/>");
    // Closing flushes the buffered bytes; a load before that could find an empty or partial file.
    later.close();
    EXPECT_TRUE(wait(pictures.load("svg/later.svg")));  // the failure was not kept

    // The card's picture is the thumbnail; the viewer's is the whole picture.
    const std::string wide = writePicture(3000, 1000);
    // The same file under two kinds: "image/" scales the width of 3,000 down to 1,024, "full/"
    // leaves it alone.
    EXPECT_EQ(wait(pictures.load(QString::fromStdString("image/" + wide)))->width(), 1024);
    EXPECT_EQ(wait(pictures.load(QString::fromStdString("full/" + wide)))->width(), 3000);

    // A name with a path in it is refused, so a key can't reach the store's own file beside the
    // picture directory. An unknown kind, as in the last line, also yields no picture.
    EXPECT_FALSE(wait(pictures.load("image/../morvel.store")));  // one plain name only
    EXPECT_FALSE(wait(pictures.load("full/../morvel.store")));
    EXPECT_FALSE(wait(pictures.load("nothing/here")));
}

// SVG texts of text clips are kept for drawing within a bound of bytes, the least recently used
// going first; a drawing already made stays; a text larger than the bound is kept alone.
TEST_F(CardModelTest, SvgTextsForDrawingAreKeptWithinABound)
{
    auto wait = [](QFuture<std::optional<QImage>> future) {
        while (!future.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return future.result();
    };
    // A drawing padded with a comment to `bytes`.
    auto svg = [](qsizetype bytes) {
        QByteArray text = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><!--";
        const QByteArray end = "--></svg>";
        text.append(QByteArray(std::max<qsizetype>(0, bytes - text.size() - end.size()), 'x'));
        return text + end;
    };
    CardPictures& pictures = services->pictures();
    // Eight texts of this size fill the bound. Twelve are put in, so the first four lose their
    // text: "never drawn", "drawn", "later 0" and "later 1".
    constexpr qsizetype part = CardPictures::svgTextBytes / 8;
    pictures.putSvgText("never drawn", svg(part));
    pictures.putSvgText("drawn", svg(part));
    // Loading it now makes the drawing, which is why "drawn" still loads after its text has gone,
    // while "never drawn" fails.
    ASSERT_TRUE(wait(pictures.load("svgtext/drawn")));
    for (int i = 0; i < 10; ++i)
        pictures.putSvgText(QString("later %1").arg(i), svg(part));

    struct Case {
        const char* key;
        bool drawn;
    } cases[] = {
        {"never drawn", false}, {"drawn", true},   {"later 0", false},
        {"later 1", false},     {"later 2", true}, {"later 9", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(wait(pictures.load(QString("svgtext/") + c.key)).has_value(), c.drawn);
    }

    // One byte over the bound: everything else has to go, but the new text itself stays usable.
    pictures.putSvgText("huge", svg(CardPictures::svgTextBytes + 1));
    EXPECT_TRUE(wait(pictures.load("svgtext/huge")));
    // "later 5" had survived the first round but was never loaded, so it has no drawing to fall
    // back on and shows that its text is gone. "later 2" and "later 9" were drawn above and would
    // not show this.
    EXPECT_FALSE(wait(pictures.load("svgtext/later 5")));
}

TEST_F(CardModelTest, AsksTheStoreForBackgroundWorkOncePerClip)
{
    // The callbacks below only record the request. The completion is put aside in `answer`, so the
    // test decides when, and for which clip, the recognised text arrives.
    std::vector<std::string> asked;
    std::function<void(std::optional<std::string>)> answer;
    services->enrichment.recognizedText = [&](const std::string& name, auto completion) {
        asked.push_back("ocr " + name);
        answer = completion;
    };
    services->enrichment.generateImageMetadataIfNeeded = [&](const Uuid&, const std::string& name) {
        asked.push_back("metadata " + name);
    };
    services->enrichment.fetchLinkMetadataIfNeeded = [&](const Uuid&) { asked.push_back("link"); };

    ClipItem image = fileClip(ClipContent::makeImage("p.png"), ClipCategory::image);
    auto board = model(image);  // analyzesImages off: the library board
    EXPECT_TRUE(asked.empty());
    // Turning this on for a clip already on show must send both requests at once, the text
    // recognition first.
    board->setAnalyzesImages(true);
    EXPECT_EQ(asked, (std::vector<std::string>{"ocr p.png", "metadata p.png"}));
    // This test never hovers the card, so the recognised-text control appears without the pointer.
    answer(std::string("# Total\n42"));
    EXPECT_TRUE(board->showsOcrControl());

    // A late answer for a clip the card no longer shows is dropped.
    board->setItem(fileClip(ClipContent::makeImage("q.png"), ClipCategory::image));
    // By now `answer` holds the completion for q.png, as the new picture was asked about in turn.
    // The copy is called after the card has moved on to a text, and must leave no recognised text
    // there.
    auto stale = answer;
    board->setItem(textClip("now text"));
    stale(std::string("late"));
    EXPECT_FALSE(board->hasOcrText());

    asked.clear();
    auto linkCard = model(textClip("https://example.com", ClipCategory::link));
    // Building the card and hovering over it together give exactly one link request.
    linkCard->setHovered(true);
    EXPECT_EQ(asked, (std::vector<std::string>{"link"}));
}

TEST_F(CardModelTest, CoachAfterARestOfHalfASecond)
{
    auto card = model(textClip("Hello"));
    QSignalSpy shown(card.get(), &CardModel::coachShown);
    // The hint needs an unbroken rest of 0.5 seconds. Leaving after 0.3 cancels the wait, so the
    // following second brings nothing; a new hover starts from zero.
    card->setShowsCoach(true);
    card->setHovered(true);
    scheduler.advance(0.3);
    card->setHovered(false);
    scheduler.advance(1);
    EXPECT_EQ(shown.count(), 0);
    card->setHovered(true);
    scheduler.advance(0.5);
    EXPECT_EQ(shown.count(), 1);
    // Leaving and coming back shows the hint again: it is given once per rest, not once per card.
    card->setHovered(false);
    card->setHovered(true);
    scheduler.advance(0.5);
    EXPECT_EQ(shown.count(), 2);
    card->setHovered(false);
    // In multi-select a rest twice as long as needed shows nothing, so the count stays at 2.
    card->setIsMultiSelect(true);
    card->setHovered(true);
    scheduler.advance(1);
    EXPECT_EQ(shown.count(), 2);
}

}
}
