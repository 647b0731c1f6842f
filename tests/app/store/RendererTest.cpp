/*
 * Checks the thumbnail code against real files: durations, posters, PDF and SVG rendering, file
 * icons, and the cache that decodes pictures for display. Each test builds its inputs in the
 * fixture's temporary folder with ffmpeg, ImageMagick or hand-written bytes, then compares sizes
 * and texts with values worked out from those inputs. The cache tests tell shared, kept and
 * repeated work apart by reading the cache's decode counter after each group of loads. Cache
 * answers can arrive through the Qt event loop, so those tests process events on their own thread
 * until the answers are in.
 */
#include "app/store/thumbnails/DocumentThumbnailer.h"
#include "app/store/thumbnails/SVGRenderer.h"
#include "app/store/thumbnails/ThumbnailCache.h"
#include "app/store/thumbnails/VideoThumbnailer.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace morvel {
namespace {

// Fixtures are made by the real tools, and their facts read back with the tools' own probes.
class RendererTest : public ::testing::Test {
protected:
    // Runs a tool that writes one file into the temporary folder and returns that file's path.
    // Failures are recorded with EXPECT because the ASSERT macros return without a value and
    // cannot be used in a function that returns one; the test therefore goes on with the path even
    // if the tool failed.
    QString make(const QString& name, const QString& program, QStringList arguments)
    {
        const QString path = dir.path() + "/" + name;
        // The replacement works inside arguments too and is case-sensitive, so no other argument
        // may contain OUT in capitals. The list is taken by value, which leaves the caller's own
        // list unchanged.
        arguments.replaceInStrings("OUT", path);
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << process.readAllStandardError().toStdString();
        return path;
    }

    // Checks nothing itself: a tool that cannot start gives an empty text, and the caller's
    // comparison then fails.
    static QString probe(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // The test source gives one frame per second, so a duration of 3 makes three frames. The
    // yuv420p format stores colour at half the width and height, so pass even sizes.
    QString video(const QString& name, const QString& duration, const QString& size)
    {
        return make(name, "ffmpeg",
                    {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=1", "-t", duration,
                     "-pix_fmt", "yuv420p", "OUT"});
    }

    // One empty page of the given size in points.
    QString pdf(const QString& name, int width, int height)
    {
        // Only %1 and %2 are placeholders for arg(); the percent signs before PDF and EOF are
        // followed by no digit and stay as written. The file is closed, and so flushed, when it
        // goes out of scope on return, before a caller hands the path to a reader.
        const QString path = dir.path() + "/" + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("%PDF-1.4\n1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n"
                                  "2 0 obj <</Type/Pages/Kids[3 0 R]/Count 1>> endobj\n"
                                  "3 0 obj <</Type/Page/Parent 2 0 R/MediaBox[0 0 %1 %2]>> endobj\n"
                                  "trailer <</Root 1 0 R>>\n%%EOF\n")
                       .arg(width)
                       .arg(height)
                       .toLatin1());
        return path;
    }

    // A JPEG made by ImageMagick, given an EXIF orientation.
    QString orientedJpeg(const QString& name, const QString& size, int orientation)
    {
        const QString path = make(name, "convert", {"-size", size, "xc:red", "OUT"});
        QFile file(path);
        // The whole picture is read before the file is opened again, because opening it WriteOnly
        // empties it.
        file.open(QIODevice::ReadOnly);
        QByteArray bytes = file.readAll();
        file.close();
        // The lengths 29 and 6 are given because the literals hold zero bytes, at which a
        // constructor without a length would stop. The three parts make 29 + 1 + 6 = 36 bytes: the
        // two of the marker and the 34 (0x22) that the segment's length field declares. Adding a
        // field means changing these lengths as well.
        const QByteArray exif = QByteArray("\xFF\xE1\x00\x22"
                                           "Exif\0\0"
                                           "MM\0\x2A\0\0\0\x08"
                                           "\0\x01"
                                           "\x01\x12\0\x03\0\0\0\x01\0",
                                           29)
                                + char(orientation)
                                + QByteArray("\0\0"
                                             "\0\0\0\0",
                                             6);
        // The segment goes in right after the two-byte marker that starts a JPEG, ahead of the
        // segments ImageMagick wrote.
        bytes.insert(2, exif);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // GoogleTest builds a new fixture for each test, so tests may use the same file names without
    // meeting each other's files.
    QTemporaryDir dir;
};

TEST_F(RendererTest, VideoLengthText)
{
    struct Case {
        double seconds;
        std::optional<std::string> text;
    } cases[] = {
        {59.5, "1:00"},    {3599.6, "1:00:00"}, {3725, "1:02:05"},
        {0, std::nullopt}, {-1, std::nullopt},  {std::nan(""), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(VideoThumbnailer::durationText(c.seconds), c.text);
    }
}

// The duration is checked twice: against what ffprobe reports for the same file, and against the
// literal 0:03, so a wrong probe cannot hide a wrong answer.
TEST_F(RendererTest, VideoDurationAndPosterFrame)
{
    const QString path = video("clip.mp4", "3", "64x48");
    const double probed = probe("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of",
                                            "default=noprint_wrappers=1:nokey=1", path})
                              .toDouble();
    EXPECT_EQ(VideoThumbnailer::duration(path), VideoThumbnailer::durationText(probed));
    EXPECT_EQ(VideoThumbnailer::duration(path), "0:03");

    const auto poster = VideoThumbnailer::thumbnail(path, 512);
    ASSERT_TRUE(poster);
    // The limit of 512 does not enlarge a 64x48 frame, while a limit of 32 halves it to 32x24.
    EXPECT_EQ(poster->size(), QSize(64, 48));
    EXPECT_EQ(VideoThumbnailer::thumbnail(path, 32)->size(), QSize(32, 24));

    // The name says video but the content does not, so the file exists and has to be turned down
    // on its content, with no value rather than an exception.
    const QString text = dir.path() + "/not-a-video.mp4";
    QFile f(text);
    f.open(QIODevice::WriteOnly);
    f.write("nothing here");
    f.close();
    EXPECT_FALSE(VideoThumbnailer::duration(text));
    EXPECT_FALSE(VideoThumbnailer::thumbnail(text, 64));
}

// The video module and its decoders stay in the process once loaded: a missing file (a clip whose
// payload is gone) must not bring them in.
TEST_F(RendererTest, MissingVideosLoadNoDecoders)
{
    // Linux lists the files mapped into the process in /proc/self/maps, so a loaded module shows
    // up there by name.
    const auto moduleLoaded = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("morvel_video");
    };
    // This test can only observe a first load, so its result depends on which tests ran earlier in
    // the same process.
    if (moduleLoaded())
        GTEST_SKIP() << "an earlier test in this process loaded the video module";
    const QString missing = dir.path() + "/gone.mp4";
    EXPECT_FALSE(VideoThumbnailer::duration(missing));
    EXPECT_FALSE(VideoThumbnailer::thumbnail(missing, 64));
    EXPECT_FALSE(moduleLoaded());

    // A real clip must bring the module in. Without this step the checks above would also pass if
    // the module had another name or the maps could not be read.
    EXPECT_EQ(VideoThumbnailer::duration(video("there.mp4", "2", "32x24")), "0:02");
    EXPECT_TRUE(moduleLoaded());
}

// Thumbnails fit the page in the limit and never go above its size in points: for 612x792 at 512
// the width is 612 * 512 / 792 = 395.6, cut to 395, while a limit of 1000 leaves the page at
// 612x792.
TEST_F(RendererTest, PdfPagesThumbnailsAndPng)
{
    const QString letter = pdf("letter.pdf", 612, 792);
    // Confirms with another reader that the handwritten PDF has the page size on which the
    // expected sizes below rest.
    EXPECT_EQ(probe("pdfinfo", {letter}).contains("612 x 792 pts"), true);
    EXPECT_EQ(DocumentThumbnailer::pageCount(letter), 1);
    EXPECT_EQ(DocumentThumbnailer::thumbnail(letter, 512)->size(), QSize(395, 512));
    EXPECT_EQ(DocumentThumbnailer::thumbnail(letter, 1000)->size(), QSize(612, 792));

    QFile file(letter);
    file.open(QIODevice::ReadOnly);
    const auto png = PDFClipRenderer::pngData(file.readAll());
    ASSERT_TRUE(png);
    // The PNG is drawn at two pixels per point, 612x792 giving 1224x1584.
    EXPECT_EQ(QImage::fromData(*png).size(), QSize(1224, 1584));

    const QString wide = pdf("wide.pdf", 10000, 100);
    QFile wideFile(wide);
    wideFile.open(QIODevice::ReadOnly);
    // Two pixels per point would make this page 20000 wide, so the longer side is held at 8192 and
    // the height follows: 100 * 8192 / 10000 = 81.92, rounded to 82.
    EXPECT_EQ(QImage::fromData(*PDFClipRenderer::pngData(wideFile.readAll())).size(), QSize(8192, 82));
    EXPECT_FALSE(PDFClipRenderer::pngData("not a pdf"));
}

TEST_F(RendererTest, OtherDocumentsGetAnIconAndMissingOnesNothing)
{
    const QString docx = dir.path() + "/letter.docx";
    QFile f(docx);
    f.open(QIODevice::WriteOnly);
    // Two bytes are no readable document, so there is no page to draw or count, yet the file
    // exists and still gets a picture. A missing file gets none.
    f.write("PK");
    f.close();
    EXPECT_EQ(DocumentThumbnailer::thumbnail(docx, 64)->size(), QSize(64, 64));
    EXPECT_FALSE(DocumentThumbnailer::thumbnail(dir.path() + "/missing.pdf", 64));
    EXPECT_FALSE(DocumentThumbnailer::pageCount(docx));
    // Documents of two types are told apart by their pictures, with an icon theme or without.
    EXPECT_NE(DocumentThumbnailer::fileIcon(dir.path() + "/report.txt", 128),
              DocumentThumbnailer::fileIcon(dir.path() + "/report.csv", 128));
}

TEST_F(RendererTest, SvgTestAndRendering)
{
    // Only the start is read: the root is looked for within 16 KiB.
    const auto svgText = [](std::string_view before, std::size_t filler, std::string_view after, char fill = 'x') {
        // Builds the start, a run of filler and the end, so a case can place the root at a chosen
        // distance from the beginning.
        std::string text(before);
        text.append(filler, fill);
        text.append(after);
        return text;
    };
    // The prolog leaves an XML comment open for the filler to sit in; the cases close it with
    // their own arrow before the root.
    const std::string prolog = "<?xml version='1.0'?>\n<!DOCTYPE svg>\n<!--";
    struct Case {
        std::string text;
        bool svg;
    };
    // The limit is 16384 bytes: 12000 of filler leave the root within reach, 20000 spaces or 40000
    // characters push it out. What follows the root does not count, so ten million bytes inside
    // the svg element still pass. Leading white space, the em space included, is skipped, but
    // other text before the root is not, and the element name is case-sensitive.
    const std::vector<Case> cases = {
        {" \n<svg width='1'/>", true},
        {"<?xml version='1.0'?>\n<svg/>", true},
        {"<?xml version='1.0'?><html/>", false},
        {"<SVG/>", false},
        {"text <svg/>", false},
        {"\t\r\n  \u2003<?xml version='1.0'?>\n<svg/>", true},
        {svgText("", 20000, "<svg/>", ' '), false},
        {svgText(prolog, 12000, "-->\n<svg/>"), true},
        {svgText(prolog, 40000, "-->\n<svg/>"), false},
        {svgText("<?xml version='1.0'?>\n<svg>", 10000000, "</svg>"), true},
        {svgText(prolog, 10000000, "-->\n<svg/>"), false},
    };
    for (const auto& c : cases) {
        // The text is cut to 60 characters because some cases are ten million bytes long.
        SCOPED_TRACE(c.text.substr(0, 60) + " (" + std::to_string(c.text.size()) + " bytes)");
        EXPECT_EQ(SVGRenderer::looksLikeSVG(c.text), c.svg);
    }
    const QByteArray wide =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"><rect width="200" height="100"/></svg>)";
    const QByteArray tall =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 200"><rect width="100" height="200"/></svg>)";
    // The first picture takes its shape from width and height, the second has only a viewBox; both
    // fit in 64 with their proportions kept.
    EXPECT_EQ(SVGRenderer::render(wide, 64)->size(), QSize(64, 32));
    EXPECT_EQ(SVGRenderer::render(tall, 64)->size(), QSize(32, 64));
    EXPECT_FALSE(SVGRenderer::render("junk", 64));
}

TEST_F(RendererTest, ThumbnailCacheSharesDecodesAndAppliesOrientation)
{
    const QString turned = orientedJpeg("turned.jpg", "2000x1000", 6);
    const QString upsideDown = orientedJpeg("down.jpg", "40x20", 3);
    EXPECT_EQ(probe("identify", {"-format", "%[EXIF:Orientation]", turned}), "6");

    ThumbnailCache cache;
    // Orientation 6 is a quarter turn and swaps the sides, 2000x1000 becoming 1000x2000;
    // orientation 3 is a half turn and keeps them.
    EXPECT_EQ(cache.pixelSize(turned), QSizeF(1000, 2000));
    EXPECT_EQ(cache.pixelSize(upsideDown), QSizeF(40, 20));

    std::vector<std::optional<QImage>> results;
    // The second load is asked for before any events are processed, so it has to join the decode
    // already under way instead of starting its own.
    cache.load(turned, [&](std::optional<QImage> image) { results.push_back(image); });
    cache.load(turned, [&](std::optional<QImage> image) { results.push_back(image); });
    while (results.size() < 2)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(cache.decodeCount(), 1);
    ASSERT_TRUE(results[0]);
    // The upright 1000x2000 is brought down to 1024 on its longer side, hence 512x1024.
    EXPECT_EQ(results[0]->size(), QSize(512, 1024));
    EXPECT_EQ(*results[0], *results[1]);
    // A kept picture is answered inside the call itself: the third result is there with no events
    // processed in between.
    cache.load(turned, [&](std::optional<QImage> image) { results.push_back(image); });
    EXPECT_EQ(results.size(), 3u);

    const QString junk = dir.path() + "/junk.png";
    QFile f(junk);
    f.open(QIODevice::WriteOnly);
    f.write("junk");
    f.close();
    int nones = 0;
    for (int i = 0; i < 2; ++i)
        cache.load(junk, [&](std::optional<QImage> image) { nones += !image; });
    while (nones < 2)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    cache.load(junk, [&](std::optional<QImage> image) { nones += !image; });
    // One decode for the turned picture, one shared by the first two junk loads and one for the
    // third. A failure is shared while it is under way but not kept, so the file is tried again.
    EXPECT_EQ(cache.decodeCount(), 3);

    // The asynchronous form from another thread: answered from the cache, or by one more decode.
    const QString small = orientedJpeg("small.jpg", "30x20", 1);
    std::vector<QFuture<std::optional<QImage>>> futures;
    // The join comes before the futures are read, so the vector is completely written by then.
    // This thread must go on processing events while it waits for them.
    std::thread caller([&] { futures = {cache.load(turned), cache.load(small), cache.load(small)}; });
    caller.join();
    for (const auto& future : futures)
        while (!future.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_TRUE(futures[0].result());
    EXPECT_EQ(*futures[0].result(), *results[0]);
    ASSERT_TRUE(futures[1].result());
    EXPECT_EQ(futures[1].result()->size(), QSize(30, 20));
    // Only the small picture adds a decode, and its two loads share it; the turned one was kept
    // from before.
    EXPECT_EQ(cache.decodeCount(), 4);
}

// A window's pictures that only it asked for go from the cache when it lets go of them; one that
// was cached before it asked, or that another asked for since, stays.
TEST_F(RendererTest, ThumbnailCacheForgetsWhatAHolderBroughtIn)
{
    const QString before = orientedJpeg("before.jpg", "30x20", 1);
    const QString alone = orientedJpeg("alone.jpg", "30x20", 1);
    const QString shared = orientedJpeg("shared.jpg", "30x20", 1);
    ThumbnailCache cache;
    // Only the addresses of these two matter: they stand for two different holders.
    const int popup = 0;
    const int window = 0;
    int answers = 0;
    const auto load = [&](const QString& path, const void* holder) {
        const int wanted = answers + 1;
        // A missing image adds 100 instead of 1, so the wait still ends but the total of 8 at the
        // end no longer matches.
        cache.load(
            path, [&](std::optional<QImage> image) { answers += image ? 1 : 100; }, holder);
        while (answers < wanted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    };
    load(before, &popup);
    for (const QString& path : {before, alone, shared})
        load(path, &window);
    // Asking with no holder is enough to make the shared picture outlive the window.
    load(shared, nullptr);
    EXPECT_EQ(cache.decodeCount(), 3);

    cache.forgetBroughtBy(&window);
    // These two are still kept, so the count stays at 3; only the picture the window alone had
    // asked for is decoded again, as the fourth.
    load(before, &popup);
    load(shared, &popup);
    EXPECT_EQ(cache.decodeCount(), 3);
    load(alone, &popup);
    EXPECT_EQ(cache.decodeCount(), 4);
    EXPECT_EQ(answers, 8);
}

// A picture is decoded at the size it is drawn: to cover a card's picture area or to fit a box,
// never larger than it is nor than 1024 on its longer side; each drawn size is a decode of its own.
TEST_F(RendererTest, ThumbnailCacheDecodesAtTheDrawnSize)
{
    const QString png = make("wide.png", "convert", {"-size", "1200x800", "xc:blue", "OUT"});
    const QString turned = orientedJpeg("turned.jpg", "600x300", 6);  // shown 300 wide, 600 high
    using Drawn = ThumbnailCache::Drawn;
    // The flag chooses between covering (true) and fitting (false). Covering 150x132 from 1200x800
    // takes the larger of 0.125 and 0.165, giving 198x132; fitting 100x100 takes the smaller
    // ratio, giving 100x66 with the fraction cut. The box applies to the upright picture: 300x600
    // covering 150x132 is scaled by 0.5 to 150x300.
    struct Case {
        const char* name;
        QString path;
        Drawn drawn;
        QSize decoded;
    } cases[] = {
        {"a card's picture area, filled", png, {{150, 132}, true}, {198, 132}},
        {"a wider card", png, {{300, 132}, true}, {300, 200}},
        {"fitted in a box", png, {{100, 100}, false}, {100, 66}},
        {"drawn larger than 1024", png, {{2400, 1600}, true}, {1024, 682}},
        {"drawn larger than the picture", turned, {{1000, 1000}, false}, {300, 600}},
        {"no drawn size", png, {}, {1024, 682}},
        {"turned by its orientation", turned, {{150, 132}, true}, {150, 300}},
    };
    ThumbnailCache cache;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The outer optional tells whether the answer has come, the inner one whether there is a
        // picture.
        std::optional<std::optional<QImage>> result;
        cache.load(c.path, c.drawn, [&](std::optional<QImage> image) { result = image; });
        while (!result)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        ASSERT_TRUE(*result);
        EXPECT_EQ((*result)->size(), c.decoded);
    }
    // Two of the wide picture's cases end at 1024x682, yet each has its own decode: pictures are
    // kept by the size asked for, not the size that results.
    EXPECT_EQ(cache.decodeCount(), static_cast<int>(std::size(cases)));
    const auto again = cache.load(png, Drawn{{150, 132}, true});
    while (!again.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(again.result()->size(), QSize(198, 132));
    EXPECT_EQ(cache.decodeCount(), static_cast<int>(std::size(cases))) << "the same size is kept";
}

// A picture decoded already (a copy as it was read) is put at its largest thumbnail: every drawn
// size is scaled from it, sized as a decode of the whole picture is, and its file is never read.
TEST_F(RendererTest, ThumbnailCachePutServesEveryDrawnSizeWithoutReadingTheFile)
{
    QImage whole(3000, 2000, QImage::Format_RGB32);
    whole.fill(Qt::darkCyan);
    const QImage thumbnail = ThumbnailCache::scaled(whole);
    EXPECT_EQ(thumbnail.size(), QSize(1024, 682));
    // No file is ever written at this path, so an attempt to read it could not supply the picture.
    const QString path = dir.path() + "/not-written-yet.png";
    ThumbnailCache cache;
    // The size of the whole picture goes in separately, since the thumbnail alone could only
    // report 1024x682.
    cache.put(path, thumbnail, whole.size());
    EXPECT_EQ(cache.pixelSize(path), QSizeF(3000, 2000));
    using Drawn = ThumbnailCache::Drawn;
    struct Case {
        const char* name;
        Drawn drawn;
        QSize size;
    } cases[] = {
        {"no drawn size", {}, {1024, 682}},
        {"a card's picture area, filled", {{150, 132}, true}, {198, 132}},
        {"fitted in a box", {{100, 100}, false}, {100, 66}},
        {"drawn larger than 1024", {{2400, 1600}, true}, {1024, 682}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto future = cache.load(path, c.drawn);
        while (!future.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        ASSERT_TRUE(future.result());
        EXPECT_EQ(future.result()->size(), c.size);
        // Looks at the colour too, so an empty image of the right size would not pass.
        EXPECT_EQ(future.result()->pixel(5, 5), QColor(Qt::darkCyan).rgb());
    }
    EXPECT_EQ(cache.decodeCount(), 0);
    // Asking for the pixel size above must not have opened the file either.
    EXPECT_EQ(cache.headerReadCount(), 0);
}

// No events are processed before the cache goes out of scope, so the load is still unanswered. The
// future must end up finished as well as cancelled, otherwise whoever waits on it would never be
// released.
TEST_F(RendererTest, ThumbnailCacheGoneBeforeAnAsynchronousLoadCancelsIt)
{
    const QString picture = orientedJpeg("picture.jpg", "30x20", 1);
    QFuture<std::optional<QImage>> future;
    {
        ThumbnailCache cache;
        future = cache.load(picture);
    }
    EXPECT_TRUE(future.isFinished());
    EXPECT_TRUE(future.isCanceled());
}

}
}
