/*
 * Checks how text is read from pictures, first in the recognizer alone and then through the store,
 * which saves the text with the clip and makes it searchable. The pictures are drawn by
 * ImageMagick's convert with the DejaVu Sans font, so both must be installed. Direct calls cover
 * loading, scaling, filtering and layout without an event loop. Requests to a recognizer object or
 * to the store may answer later through a callback, so those tests run the event loop until the
 * answer arrives. Throughout, a picture without text is kept apart from one that could not be
 * read.
 */
#include "StoreFixture.h"
#include "tests/platform/WaitUntil.h"
#include "app/store/enrichment/TextRecognizer.h"
#include "app/store/ClipSearch.h"
#include "app/store/enrichment/OcrModule.h"
#include "core/sync/SyncClipSnapshot.h"

#include <QImageReader>
#include <QProcess>

namespace morvel::testing {
namespace {

// Pictures with text rendered by ImageMagick.
QString render(const QString& path, const QStringList& arguments)
{
    QProcess process;
    // ImageMagick's OpenMP threads crawl on a busy machine; one is plenty for these sizes.
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("OMP_THREAD_LIMIT", "1");
    process.setProcessEnvironment(environment);
    // The output path goes last, where convert expects it, and its extension picks the format.
    process.start("convert", arguments + QStringList{path});
    // These checks do not stop the test: the path is returned even when convert failed, and the
    // message then carries what it wrote to its error output.
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return path;
}

// Gives the arguments without an output file, which render() adds. ImageMagick applies settings to
// the operators after them, so font, size, fill and gravity have to stand before -annotate.
// Callers can append further operators, such as a rotation of the finished picture.
QStringList textPicture(const QString& size, const QString& pointSize, const QString& text)
{
    return {"-size", size,    "xc:white", "-font",  "DejaVu-Sans", "-pointsize", pointSize,
            "-fill", "black", "-gravity", "center", "-annotate",   "+0+0",       text};
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Runs the event loop until the condition holds or 300 s have passed (recognition is slow on a
// loaded machine).
bool waitFor(const std::function<bool()>& condition) { return waitUntil(condition, 300000); }

// Reads a picture on the calling thread, through the steps load, downsample and recognize, with a
// cancel flag that stays false. A picture that cannot be loaded gives a default result.
TextRecognizer::Result recognizeFile(const QString& path)
{
    const std::atomic<bool> cancelled{false};
    const auto image = TextRecognizer::load(path);
    return image ? TextRecognizer::recognizeNow(TextRecognizer::downsampled(*image), cancelled)
                 : TextRecognizer::Result{};
}

class TextRecognizerTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    QTemporaryDir dir;
};

TEST_F(TextRecognizerTest, ReadsRenderedTextAtSeveralSizesAndAngles)
{
    struct Case {
        const char* name;
        QStringList arguments;
        std::vector<std::string> words;
    };
    // Single words are looked for instead of the whole text, so a slip elsewhere in the line or a
    // different line break does not fail a case. The rotated case turns the finished picture by 6
    // degrees and fills the new corners with white, to keep dark edges out of the recognition.
    const std::vector<Case> cases{
        {"small", textPicture("900x120", "18", "Quarterly invoice number 4711"), {"Quarterly", "invoice", "4711"}},
        {"medium", textPicture("1200x200", "40", "Morvel keeps every copy"), {"Morvel", "keeps", "every", "copy"}},
        {"large", textPicture("1600x300", "96", "Paste later"), {"Paste", "later"}},
        {"rotated",
         textPicture("1200x300", "40", "Rotated receipt total") + QStringList{"-background", "white", "-rotate", "6"},
         {"Rotated", "receipt", "total"}},
    };
    for (const auto& c : cases) {
        const auto result = recognizeFile(render(path(QString(c.name) + ".png"), c.arguments));
        EXPECT_TRUE(result.readable) << c.name;
        // Stops here when there is no text, because the loop below dereferences it.
        ASSERT_TRUE(result.text) << c.name;
        for (const auto& word : c.words)
            EXPECT_NE(result.text->find(word), std::string::npos) << c.name << ": " << *result.text;
    }
}

TEST_F(TextRecognizerTest, LaysOutLinesTopToBottomWithTheLargerTypeAsAHeading)
{
    // Without a gravity setting the offsets count from the top left corner to the baseline of the
    // text. The heading sits at 60 in size 40, the two body lines at 150 and 180 in size 16.
    const auto result = recognizeFile(render(path("layout.png"), {"-size",
                                                                  "700x260",
                                                                  "xc:white",
                                                                  "-font",
                                                                  "DejaVu-Sans",
                                                                  "-fill",
                                                                  "black",
                                                                  "-pointsize",
                                                                  "40",
                                                                  "-annotate",
                                                                  "+20+60",
                                                                  "Release notes",
                                                                  "-pointsize",
                                                                  "16",
                                                                  "-annotate",
                                                                  "+20+150",
                                                                  "Pinboards keep clips",
                                                                  "-annotate",
                                                                  "+20+180",
                                                                  "Search finds pictures"}));
    ASSERT_TRUE(result.text);
    // The larger line gets a heading mark and a blank line after it. The two small lines are only
    // 30 pixels apart and stay in one paragraph, joined by a single line break.
    EXPECT_EQ(*result.text, "# Release notes\n\nPinboards keep clips\nSearch finds pictures");
}

TEST_F(TextRecognizerTest, BlankAndTransparentPicturesHaveNoText)
{
    EXPECT_EQ(recognizeFile(render(path("blank.png"), {"-size", "800x450", "xc:white"})).text, std::nullopt);
    const auto blank = recognizeFile(path("blank.png"));
    // Readable with no text means the picture was looked at and holds nothing. The store tests
    // below depend on this difference: such a picture is done, an unreadable one is tried again.
    EXPECT_TRUE(blank.readable);
    // Black text on transparency is read over white.
    const auto transparent = recognizeFile(
        render(path("alpha.png"), {"-size", "1000x160", "xc:none", "-font", "DejaVu-Sans", "-pointsize", "40", "-fill",
                                   "black", "-gravity", "center", "-annotate", "+0+0", "Transparent label"}));
    ASSERT_TRUE(transparent.text);
    EXPECT_NE(transparent.text->find("Transparent"), std::string::npos) << *transparent.text;
}

TEST_F(TextRecognizerTest, UnreadableOrOversizedPicturesAreNotLoaded)
{
    {
        // The inner block closes the file at its end, so the bytes are on disk before load() looks
        // at them.
        QFile garbage(path("garbage.png"));
        garbage.open(QIODevice::WriteOnly);
        garbage.write("not a picture at all");
    }
    EXPECT_EQ(TextRecognizer::load(path("garbage.png")), std::nullopt);
    EXPECT_EQ(TextRecognizer::load(path("missing.png")), std::nullopt);
    // The header of a PNG of 20000 x 20000 pixels (1.6 GB decoded): refused before decoding.
    QFile huge(path("huge.png"));
    huge.open(QIODevice::WriteOnly);
    // The length is given explicitly because the data contains zero bytes, at the first of which a
    // plain C string would end.
    huge.write(
        QByteArray("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x4e\x20\x00\x00\x4e\x20"
                   "\x08\x06\x00\x00\x00\xe3\x70\x46\x39\x00\x00\x00\x09\x49\x44\x41\x54\x78\x9c\x63\x00\x00\x00\x01"
                   "\x00\x01\x5e\xff\x7d\xf9\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                   66));
    huge.close();
    QImageReader reader(path("huge.png"));
    // Makes sure Qt accepts the header and reports the full size. Otherwise load() might refuse
    // the file for being malformed, and the size limit would go untested.
    ASSERT_EQ(reader.size(), QSize(20000, 20000));
    EXPECT_EQ(TextRecognizer::load(path("huge.png")), std::nullopt);
}

TEST_F(TextRecognizerTest, DownsamplesTheLongerSideTo2000Pixels)
{
    struct Case {
        QSize in, out;
    };
    // The shorter side is scaled by the same factor and rounded: 1000 x 3000 shrinks by 2000/3000,
    // and 666.7 becomes 667. For 4001 x 1 the short side would round to 0, so that picture keeps
    // its size although it is over the limit.
    for (const auto& c : std::vector<Case>{{{2000, 1000}, {2000, 1000}},
                                           {{2001, 1000}, {2000, 1000}},
                                           {{1000, 3000}, {667, 2000}},
                                           {{4000, 2}, {2000, 1}},
                                           {{4001, 1}, {4001, 1}}}) {
        QImage image(c.in, QImage::Format_RGB32);
        image.fill(Qt::white);
        EXPECT_EQ(TextRecognizer::downsampled(image).size(), c.out) << c.in.width() << "x" << c.in.height();
    }
}

TEST_F(TextRecognizerTest, FragmentsAreNormalisedFlippedAndFiltered)
{
    const std::vector<MorvelOcrLine> lines{
        {" Title \n", 100, 50, 500, 150, 95},  // kept, trimmed
        {"tiny", 0, 0, 100, 14, 95},           // lower than 1/64 of 1000
        {"noise", 0, 300, 100, 400, 20},       // below the confidence floor
        {"  \n", 0, 500, 100, 600, 95},        // blank
    };
    // Picture width and height are both 1000, which puts the lowest accepted line at 1000/64 =
    // 15.6 pixels; "tiny" is 14 high and drops out.
    const auto fragments = TextRecognizer::fragments(lines, 1000, 1000);
    ASSERT_EQ(fragments.size(), 1u);
    EXPECT_EQ(fragments[0].text, "Title");
    // Boxes are fractions of the picture with y counted from the bottom edge. The line spans 50 to
    // 150 from the top, so its lower edge is at 1 - 0.15 = 0.85 and its height is 0.1; left edge
    // and width are 100/1000 and 400/1000.
    EXPECT_EQ(fragments[0].box, (OCRTextLayout::Box{0.1, 0.85, 0.4, 0.1}));
}

TEST_F(TextRecognizerTest, LanguagesFollowTheUsersInstalledLanguages)
{
    // Stands in for the language data on the machine, so the result does not depend on what is
    // installed there.
    const auto installed = [](const std::string& code) { return code == "eng" || code == "deu" || code == "fra"; };
    struct Case {
        std::vector<std::string> preferred;
        std::vector<std::string> expected;
    };
    // English is the fallback when no preference yields an installed language. At most two are
    // used, in the user's order, which drops "fr_FR" from the third list. Polish is not installed
    // here and is passed over, and two English locales give "eng" once.
    for (const auto& c : std::vector<Case>{{{}, {"eng"}},
                                           {{"C.UTF-8"}, {"eng"}},
                                           {{"de_DE.UTF-8"}, {"deu"}},
                                           {{"de", "en", "fr_FR"}, {"deu", "eng"}},
                                           {{"pl_PL.UTF-8", "fr"}, {"fra"}},
                                           {{"en_GB", "en_US.UTF-8"}, {"eng"}}})
        EXPECT_EQ(TextRecognizer::languages(c.preferred, installed), c.expected) << c.preferred.size();
}

TEST_F(TextRecognizerTest, CancelledWorkAnswersUnreadable)
{
    TextRecognizer recognizer;
    const QString picture = render(path("cancel.png"), textPicture("800x160", "40", "Cancelled before the end"));
    std::vector<TextRecognizer::Result> results;
    recognizer.recognize(picture, [&](const TextRecognizer::Result& r) { results.push_back(r); });
    // Called before the event loop has run. The cancelled request must still call back, exactly
    // like a finished one, or whoever waits for it would wait for good.
    recognizer.cancelAll();
    ASSERT_TRUE(waitFor([&] { return results.size() == 1; }));
    EXPECT_FALSE(results[0].readable);
    EXPECT_EQ(results[0].text, std::nullopt);
    // Work started after the cancel runs.
    recognizer.recognize(picture, [&](const TextRecognizer::Result& r) { results.push_back(r); });
    // The count goes to 2, not 3: the cancelled request has answered once and does not answer
    // again when its picture is read anew.
    ASSERT_TRUE(waitFor([&] { return results.size() == 2; }));
    EXPECT_TRUE(results[1].readable);
}

TEST_F(TextRecognizerTest, ATallPictureIsReadInTwoBandsCutBetweenLines)
{
    QStringList page{"-size", "1000x700", "xc:white", "-font", "DejaVu-Sans", "-pointsize", "28", "-fill", "black"};
    const std::vector<std::string> lines{"Harbour ferry timetable", "Morning boats leave early", "Evening boats return",
                                         "Tickets sold aboard", "Bicycles travel free"};
    // Baselines at 90, 220, 350, 480 and 610, which leaves wide empty strips where the picture can
    // be cut without touching a line.
    for (std::size_t i = 0; i < lines.size(); ++i)
        page << "-annotate" << QString("+40+%1").arg(90 + 130 * i) << QString::fromStdString(lines[i]);
    const QString tall = render(path("tall.png"), page);
    const QImage grey = TextRecognizer::greyscale(QImage(tall));
    const auto bands = TextRecognizer::bands(grey);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands.front().top, 0);
    // The bands meet exactly: a gap between them could lose a line and an overlap could read one
    // twice.
    EXPECT_EQ(bands.front().bottom, bands.back().top);
    EXPECT_EQ(bands.back().bottom, 700);
    // In the middle of the gap between the third line (baseline 350) and the fourth (capitals from 460).
    EXPECT_GT(bands.front().bottom, 380);
    EXPECT_LT(bands.front().bottom, 440);

    TextRecognizer recognizer;
    std::optional<TextRecognizer::Result> result;
    // Now the whole way through the recognizer, which has to put the text of both bands back
    // together in order.
    recognizer.recognize(tall, [&](const TextRecognizer::Result& r) { result = r; });
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    ASSERT_TRUE(result->text);
    // Every line once, in order (the gaps between them read as paragraphs).
    std::string expected;
    for (const auto& line : lines)
        expected += (expected.empty() ? "" : "\n\n") + line;
    EXPECT_EQ(*result->text, expected);

    // Short pictures, and pictures whose every middle row crosses something, stay whole.
    const QImage stripes =
        TextRecognizer::greyscale(QImage(render(path("stripes.png"), {"-size", "1000x700", "pattern:verticalsaw"})));
    // With no empty row to cut at, one band from top to bottom is the answer; cutting through the
    // pattern would split whatever is there.
    EXPECT_EQ(TextRecognizer::bands(stripes), (std::vector<TextRecognizer::Band>{{0, 700}}));
    EXPECT_EQ(TextRecognizer::bands(grey.copy(0, 0, 1000, 500)), (std::vector<TextRecognizer::Band>{{0, 500}}));
}

class EnrichmentTest : public StoreFixture {
protected:
    // Searches the current list and returns a pointer into it, or null when the clip is gone. The
    // tests call it again for each check instead of keeping the pointer, since the list can change
    // while the event loop runs or the store restarts.
    const ClipItem* clip(const Uuid& id) const
    {
        for (const auto& item : store->items())
            if (item.id == id)
                return &item;
        return nullptr;
    }
};

TEST_F(EnrichmentTest, PictureClipGetsItsTextOnceStoredAndFoundBySearch)
{
    open();
    const QString picture = render(root.path() + "/shot.png", textPicture("1200x200", "40", "Lighthouse schedule"));
    ASSERT_TRUE(store->addImageData(bytesOf(picture), std::nullopt, std::nullopt));
    const Uuid id = store->items().front().id;
    // Waits for the tags and not for the text: the tags mark the work as finished, while a picture
    // without text would leave the text field empty for good.
    ASSERT_TRUE(waitFor([&] { return clip(id)->details().imageTags.has_value(); }));
    // No classifier ships here: the tags are empty, which marks the work as done.
    EXPECT_EQ(*clip(id)->details().imageTags, "");
    ASSERT_TRUE(clip(id)->details().imageOCRText);
    EXPECT_NE(clip(id)->details().imageOCRText->find("Lighthouse"), std::string::npos);

    restart();
    ASSERT_TRUE(clip(id) && clip(id)->details().imageOCRText);
    EXPECT_NE(clip(id)->details().imageOCRText->find("Lighthouse"), std::string::npos);
    // The clip is a picture, so the match can come from its recognized text; the lower-case query
    // also shows that case does not matter.
    const auto found = ClipSearch::matchingSearch(store->items(), "lighthouse", Instant(), Calendar("UTC", "en_US"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, id);
    // Done once: asking again changes nothing and starts nothing.
    store->generateImageMetadataIfNeeded(id, clip(id)->content.filename());
    std::optional<std::string> text;
    // The callback has to run before this call returns, because nothing here runs the event loop
    // before the check.
    store->recognizedText(clip(id)->content.filename(), [&](std::optional<std::string> t) { text = t; });
    EXPECT_TRUE(text.has_value()) << "the stored text answers at once";
}

TEST_F(EnrichmentTest, RequestsForOneRunningRecognitionShareItsAnswerInOrder)
{
    open();
    const QString picture = render(root.path() + "/two.png", textPicture("1200x200", "40", "Shared answer"));
    ASSERT_TRUE(store->addImageData(bytesOf(picture), std::nullopt, std::nullopt));
    const std::string filename = store->items().front().content.filename();
    std::vector<std::pair<int, std::optional<std::string>>> answers;
    // All three are asked in one go, without the event loop running in between, while the picture
    // just added is still to be read. Each carries its number so that the order of the answers can
    // be checked.
    for (int i = 0; i < 3; ++i)
        store->recognizedText(filename, [&answers, i](std::optional<std::string> t) { answers.push_back({i, t}); });
    ASSERT_TRUE(waitFor([&] { return answers.size() == 3; }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(answers[i].first, i);
        ASSERT_TRUE(answers[i].second);
        // Comparing with the first answer shows that the waiting requests got the same text.
        EXPECT_EQ(answers[i].second, answers[0].second);
    }
    // From the cache now: at once.
    bool answered = false;
    store->recognizedText(filename, [&](std::optional<std::string>) { answered = true; });
    EXPECT_TRUE(answered);
}

TEST_F(EnrichmentTest, BlankPictureIsDoneWithoutTextAndAMissingFileIsRetried)
{
    open();
    const QString blank = render(root.path() + "/blank.png", {"-size", "640x480", "xc:white"});
    ASSERT_TRUE(store->addImageData(bytesOf(blank), std::nullopt, std::nullopt));
    const Uuid id = store->items().front().id;
    // The tags are set although no text was found, so the picture is not queued again at a later
    // start.
    ASSERT_TRUE(waitFor([&] { return clip(id)->details().imageTags.has_value(); }));
    EXPECT_EQ(clip(id)->details().imageOCRText, std::nullopt);
    bool answered = false;
    store->recognizedText(clip(id)->content.filename(), [&](std::optional<std::string> t) {
        answered = true;
        EXPECT_EQ(t, std::nullopt);
    });
    EXPECT_TRUE(answered) << "no text is a remembered answer";

    // Two levels: the outer optional tells whether the callback ran, the inner one is its answer.
    // With a single one, "not called yet" and "no text" would look the same.
    std::optional<std::optional<std::string>> missing;
    store->recognizedText("NO-SUCH-FILE.png", [&](std::optional<std::string> t) { missing = t; });
    ASSERT_TRUE(missing.has_value()) << "a missing file answers at once";
    EXPECT_EQ(*missing, std::nullopt);
}

TEST_F(EnrichmentTest, SyncedPicturesAreReadHereAndAnUnreadableOneIsLeftForLater)
{
    open();
    const QString incoming = root.path() + "/incoming";
    QDir().mkpath(incoming);
    store->setIncomingFolder(incoming);
    // Plays a picture clip arriving from a peer. Its bytes are put in the incoming folder under
    // the clip's id, not under its file name, and before the snapshot is applied, so that the
    // store finds them there.
    const auto arrive = [&](const QByteArray& bytes, Instant at) {
        SyncClipSnapshot s;
        s.id = Uuid::random().toString();
        s.kind = "image";
        s.category = "image";
        s.fileName = "shot.png";
        s.capturedAt = s.lastUsedAt = at;
        s.contentHash = "hash";
        StoreFixture::writeFile(incoming + "/" + QString::fromStdString(s.id), bytes);
        store->applySyncedClip(s);
        return *Uuid::parse(s.id);
    };
    const Uuid readable =
        arrive(bytesOf(render(root.path() + "/synced.png", textPicture("1000x200", "40", "Harbour office"))), 10);
    // These bytes are no picture at all, so the clip arrives normally but its recognition cannot
    // succeed.
    const Uuid damaged = arrive("damaged", 20);
    ASSERT_TRUE(waitFor([&] { return clip(readable)->details().imageTags.has_value(); }));
    ASSERT_TRUE(clip(readable)->details().imageOCRText);
    EXPECT_NE(clip(readable)->details().imageOCRText->find("Harbour"), std::string::npos);

    std::optional<std::optional<std::string>> answer;
    // Whether this joins an attempt still running or starts another, the answer is no text.
    store->recognizedText(clip(damaged)->content.filename(), [&](std::optional<std::string> t) { answer = t; });
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::nullopt);
    // Missing tags are what tells this clip from the blank picture, whose empty tags mark it as
    // done.
    EXPECT_FALSE(clip(damaged)->details().imageTags.has_value()) << "tried again on a later call";
    // Has to be cleared, or the old answer would satisfy the wait below.
    answer.reset();
    // A remembered answer would come before this call returns, as it does for the blank picture.
    // Here it comes only once the event loop runs, which shows that the file is being read again.
    store->recognizedText(clip(damaged)->content.filename(), [&](std::optional<std::string> t) { answer = t; });
    EXPECT_FALSE(answer.has_value()) << "an unreadable picture is not remembered";
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
}

}
}
