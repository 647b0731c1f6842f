/*
 * Checks how picture clips become one board, as an SVG document and as a bitmap. The helpers write
 * payload files into the store's image folder and return clips that name them; the composer then
 * reads the files back through the store. Sizes are in points: the pictures are scaled, set in
 * rows with gaps and centred in the height of their row. The bitmap takes three pixels a point
 * until its width would pass 2048. The last test writes a sample board to disk for a person to
 * look at and checks its layout and colours.
 */
#include "app/capture/MoodBoardComposer.h"
#include "app/store/thumbnails/PngEncoding.h"
#include "tests/app/store/StoreFixture.h"

#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <clocale>
#include <functional>
#include <locale>

namespace morvel::testing {
namespace {

// Clips over payload files written into the store's images folder.
class MoodBoardComposerTest : public StoreFixture {
protected:
    // The store must be open before image() or svg() asks it for the image folder.
    void SetUp() override { open(); }

    ClipItem image(const std::string& name, int width, int height, QColor colour = Qt::red)
    {
        // The clip carries just the file name, so the file has to lie in this folder under the
        // same name for the composer to find it.
        writeFile(store->imageDirectory() + "/" + QString::fromStdString(name), picture("png", width, height, colour));
        return clip(ClipContent::makeImage(name));
    }

    ClipItem svg(const std::string& name, const QByteArray& text)
    {
        writeFile(store->imageDirectory() + "/" + QString::fromStdString(name), text);
        return clip(ClipContent::makeSvg(name));
    }

    // The item is handed straight to the composer and is never added to the store's history.
    static ClipItem clip(ClipContent content)
    {
        ClipItem item;
        item.id = Uuid::random();
        item.content = std::move(content);
        return item;
    }

    std::optional<QString> composeSVG(const std::vector<ClipItem>& items)
    {
        // The longer side of a picture is brought down to 600 or up to 140 points, and 40 points
        // separate neighbours: 1200 × 800 becomes 600 × 400, 100 × 100 becomes 140 × 140, and 300
        // × 200 stays as it is.
        return MoodBoardComposer::composeSVG(*store, items, 600, 140, 40);
    }

    std::optional<QImage> composeImage(const std::vector<ClipItem>& items)
    {
        return MoodBoardComposer::composeImage(*store, items, 600, 140, 40);
    }

    // The x, y, width and height of each nested image and svg element, in order.
    static QStringList frames(const QString& document)
    {
        // The pattern wants x right after the element's name, so the outer svg, which begins with
        // its namespaces, is not counted. The numbers are compared as text, which also pins their
        // one decimal place.
        static const QRegularExpression element(
            R"re(<(image|svg) x="([^"]*)" y="([^"]*)" width="([^"]*)" height="([^"]*)")re");
        QStringList found;
        for (const auto& match : element.globalMatch(document))
            found << match.captured(1) + " " + match.captured(2) + " " + match.captured(3) + " " + match.captured(4)
                         + " " + match.captured(5);
        return found;
    }

    static int alpha(const QImage& image, double x, double y)
    {
        // The casts cut off the fraction, so callers pick points well inside a picture or a gap,
        // where one pixel more or less does not matter.
        return qAlpha(image.pixel(static_cast<int>(x), static_cast<int>(y)));
    }
};

TEST_F(MoodBoardComposerTest, OneSmallPictureIsDrawnThreeTimesLarger)
{
    // 100 points are raised to the least size of 140, and at three pixels a point that gives a
    // board of 420 pixels.
    const std::vector<ClipItem> items{image("A.png", 100, 100, Qt::blue)};
    const auto document = composeSVG(items);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->contains(R"(width="140.0" height="140.0" viewBox="0 0 140.0 140.0">)"));
    EXPECT_EQ(frames(*document), QStringList{"image 0.0 0.0 140.0 140.0"});

    const auto board = composeImage(items);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->size(), QSize(420, 420));
    EXPECT_EQ(board->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(board->pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(board->pixelColor(419, 419), QColor(Qt::blue));
}

TEST_F(MoodBoardComposerTest, FourLargePicturesInTwoRows)
{
    std::vector<ClipItem> items;
    // Each is halved to 600 × 400. Two columns with a gap make 600 + 40 + 600 = 1240 points, two
    // rows make 400 + 40 + 400 = 840.
    for (const char* name : {"A.png", "B.png", "C.png", "D.png"})
        items.push_back(image(name, 1200, 800));
    const auto document = composeSVG(items);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->contains(R"(width="1240.0" height="840.0" viewBox="0 0 1240.0 840.0">)"));
    EXPECT_EQ(frames(*document), (QStringList{"image 0.0 0.0 600.0 400.0", "image 640.0 0.0 600.0 400.0",
                                              "image 0.0 440.0 600.0 400.0", "image 640.0 440.0 600.0 400.0"}));

    // 2048 / 1240 pixels a point: 2048 wide (not 2047), 1387 high.
    const auto board = composeImage(items);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->size(), QSize(2048, 1387));
    const double scale = 2048.0 / 1240;
    // The middles of the first and the last picture, then a point in the gap between columns and
    // one in the gap between rows.
    EXPECT_EQ(alpha(*board, 300 * scale, 200 * scale), 255);
    EXPECT_EQ(alpha(*board, 940 * scale, 640 * scale), 255);
    EXPECT_EQ(alpha(*board, 620 * scale, 200 * scale), 0);  // the gaps stay transparent
    EXPECT_EQ(alpha(*board, 300 * scale, 420 * scale), 0);
}

TEST_F(MoodBoardComposerTest, ADocumentOfOneLine)
{
    const std::vector<ClipItem> items{
        svg("A.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0,0,24,24"><circle r="9"/></svg>)"),
        svg("B.svg", "<svg width=\"48px\" height=\"32px\">\n<rect width=\"4\"/>\n</svg>\n"),
    };
    // The first icon's viewBox is carried over as written, commas and all; the second has none, so
    // one is made from its size in px. Its 48 × 32 grows to 140 × 93.3 and sits (140 - 93.3) / 2 =
    // 23.3 points down. Line breaks inside an icon stay, while the one after its closing tag is
    // dropped.
    EXPECT_EQ(composeSVG(items),
              QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                             R"(width="320.0" height="140.0" viewBox="0 0 320.0 140.0">)"
                             R"(<svg x="0.0" y="0.0" width="140.0" height="140.0" viewBox="0,0,24,24" )"
                             R"(preserveAspectRatio="xMidYMid meet"><circle r="9"/></svg>)"
                             R"(<svg x="180.0" y="23.3" width="140.0" height="93.3" viewBox="0 0 48.0 32.0" )"
                             "preserveAspectRatio=\"xMidYMid meet\">\n<rect width=\"4\"/>\n</svg></svg>"));
}

TEST_F(MoodBoardComposerTest, ImagesEmbedTheirFileAsRead)
{
    const ClipItem a = image("A.png", 30, 20);
    QFile file(store->imageDirectory() + "/A.png");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The expected data comes from the bytes on disk, so decoding the picture and encoding it
    // again would fail here. The same address stands in both xlink:href and href.
    const QString href = "data:image/png;base64," + QString::fromLatin1(file.readAll().toBase64());
    const auto document = composeSVG({a});
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->contains(R"(preserveAspectRatio="xMidYMid meet" xlink:href=")" + href + "\" href=\"" + href
                                   + "\"/></svg>"));
}

TEST_F(MoodBoardComposerTest, OnlyPicturesInTheirOrder)
{
    const std::vector<ClipItem> items{
        clip(ClipContent::makeText("words")),
        svg("A.svg", R"(<svg viewBox="0 0 10 10"></svg>)"),
        clip(ClipContent::makeVideo("V.mp4")),
        clip(ClipContent::makeFile("F.pdf", "report.pdf")),
        image("B.png", 300, 200),
    };
    const auto document = composeSVG(items);
    ASSERT_TRUE(document);
    // The clips that are no pictures take up no place: the icon starts at 0 and the image at 140 +
    // 40 = 180. The icon is centred in the row's height of 200, hence y = 30.
    EXPECT_EQ(frames(*document), (QStringList{"svg 0.0 30.0 140.0 140.0", "image 180.0 0.0 300.0 200.0"}));

    // With no picture among the clips there is no board of either form, unlike a picture that
    // cannot be read, which still gives an empty bitmap.
    EXPECT_FALSE(composeSVG({items[0], items[2], items[3]}));
    EXPECT_FALSE(composeImage({items[0], items[2], items[3]}));
    EXPECT_FALSE(MoodBoardComposer::composePNG(*store, {}));
}

// A picture that cannot be read keeps its 260 × 260 place, left empty in both forms.
TEST_F(MoodBoardComposerTest, UnreadablePicturesKeepTheirPlace)
{
    const ClipItem missing = clip(ClipContent::makeImage("GONE.png"));
    // The head names 10 × 10, which would give a place of 140 × 140. The bytes that are not UTF-8
    // make the whole text unreadable, so its size is not used either.
    const ClipItem notUtf8 = svg("BAD.svg", "<svg width=\"10\" height=\"10\">\xff\xfe</svg>");
    for (const ClipItem& unreadable : {missing, notUtf8}) {
        SCOPED_TRACE(unreadable.content.filename());
        const std::vector<ClipItem> items{unreadable, image("A.png", 100, 100, Qt::green)};
        const auto document = composeSVG(items);
        ASSERT_TRUE(document);
        EXPECT_TRUE(document->contains(R"(width="440.0" height="260.0")"));
        // The green picture comes after the empty place and a gap, at 260 + 40 = 300, and is
        // centred in the height of 260, at (260 - 140) / 2 = 60.
        EXPECT_EQ(frames(*document), QStringList{"image 300.0 60.0 140.0 140.0"});

        const auto board = composeImage(items);
        ASSERT_TRUE(board);
        EXPECT_EQ(board->size(), QSize(1320, 780));
        EXPECT_EQ(alpha(*board, 130 * 3, 130 * 3), 0);
        EXPECT_EQ(board->pixelColor(370 * 3, 130 * 3), QColor(Qt::green));

        // Nothing usable: no document, but an empty board.
        EXPECT_FALSE(composeSVG({unreadable}));
        const auto empty = composeImage({unreadable});
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->size(), QSize(780, 780));
        EXPECT_EQ(alpha(*empty, 390, 390), 0);
    }
}

// An SVG text that does not start as SVG has no element, yet is drawn when it renders.
TEST_F(MoodBoardComposerTest, SVGTheDocumentRejects)
{
    const ClipItem commented =
        svg("C.svg", R"(<!-- made by hand --><svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                     R"(<rect width="10" height="10" fill="#00ff00"/></svg>)");
    EXPECT_FALSE(composeSVG({commented}));
    const auto board = composeImage({commented});
    ASSERT_TRUE(board);
    EXPECT_EQ(board->size(), QSize(420, 420));  // 100 × 100 from the head, which names no size
    EXPECT_EQ(board->pixelColor(210, 210), QColor(Qt::green));
}

TEST_F(MoodBoardComposerTest, MalformedSVGTextIsNestedWhole)
{
    // One text has no finished opening tag and the other no closing tag. There is no inner part to
    // lift out as with a well-formed icon, so the text goes into the wrapper as it stands.
    for (const QByteArray& text : {QByteArray("<svg</svg>"), QByteArray("<svg width=\"10\"><rect/>")}) {
        SCOPED_TRACE(text.toStdString());
        const auto document = composeSVG({svg("M.svg", text)});
        ASSERT_TRUE(document);
        EXPECT_TRUE(document->contains("preserveAspectRatio=\"xMidYMid meet\">" + QString::fromUtf8(text) + "</svg>"));
        EXPECT_TRUE(composeImage({svg("M.svg", text)}));
    }
}

TEST_F(MoodBoardComposerTest, NumbersIgnoreTheLocale)
{
    // Copied into a string, because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const std::locale globalBefore;
    ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.utf8"));
    std::locale::global(std::locale("de_DE.utf8"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    // 48.5 tests both directions: reading it by German rules would stop at the point, and writing
    // it would give 48,5.
    const auto document = composeSVG({image("A.png", 100, 100), svg("B.svg", R"(<svg width="48.5" height="30">)")});

    // The locales are put back before the first check on the result, since a failing ASSERT leaves
    // the test at once and later tests would run with German numbers.
    QLocale::setDefault(QLocale::c());
    std::locale::global(globalBefore);
    // Comes last because setting a named global C++ locale also sets the C locale, which would
    // undo this line.
    std::setlocale(LC_ALL, before.c_str());
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->contains(R"(<image x="0.0" y="0.0" width="140.0" height="140.0")"));
    EXPECT_TRUE(document->contains(R"(viewBox="0 0 48.5 30.0")"));
    // Looks for a decimal comma at the end of an attribute, as in 140,0.
    EXPECT_FALSE(document->contains(QLatin1String(",0\"")));
}

QImage drawn(QSize size, const std::function<void(QPainter&)>& draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is drawn; what the
    // callback leaves alone stays transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

QImage onChecks(const QImage& image)
{
    // This format has no alpha, so the squares show through wherever the board is transparent.
    // They cover the whole image, which is why it needs no clearing first.
    QImage checks(image.size(), QImage::Format_RGB32);
    QPainter painter(&checks);
    for (int y = 0; y < checks.height(); y += 16)
        for (int x = 0; x < checks.width(); x += 16)
            painter.fillRect(x, y, 16, 16, (x / 16 + y / 16) % 2 ? QColor(0xCC, 0xCC, 0xCC) : Qt::white);
    painter.drawImage(0, 0, image);
    return checks;
}

QImage landscapePicture()
{
    return drawn({1200, 800}, [](QPainter& p) {
        QLinearGradient sky(0, 0, 0, 800);
        sky.setColorAt(0, QColor(0x5B, 0xA8, 0xF0));
        sky.setColorAt(1, QColor(0xFF, 0xE0, 0xB0));
        p.fillRect(0, 0, 1200, 800, sky);
        p.setBrush(QColor(0xFF, 0xC8, 0x3C));
        p.setPen(Qt::NoPen);
        // The board test looks for this sun: halved, its centre lies at (450, 125), and the
        // picture starts 100 points down, so it is sought at (450, 225).
        p.drawEllipse(QPointF(900, 250), 110, 110);
        p.setBrush(QColor(0x3E, 0x8E, 0x4A));
        p.drawEllipse(QPointF(300, 900), 700, 320);
        p.setBrush(QColor(0x2C, 0x6E, 0x38));
        p.drawEllipse(QPointF(1000, 950), 600, 300);
    });
}

QImage portraitPicture()
{
    return drawn({400, 700}, [](QPainter& p) {
        p.fillRect(0, 0, 400, 700, QColor(0x2B, 0x2D, 0x42));
        p.setBrush(QColor(0xEF, 0x23, 0x3C));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(60, 80, 280, 540), 40, 40);
    });
}

QImage squarePicture()
{
    return drawn({90, 90}, [](QPainter& p) {
        p.fillRect(0, 0, 90, 90, QColor(0xF7, 0xF3, 0xE3));
        p.setPen(QPen(QColor(0x6F, 0x1D, 0x1B), 8));
        // No brush is set, so this is a ring and the middle keeps the background colour that the
        // board test expects there.
        p.drawEllipse(QPointF(45, 45), 28, 28);
    });
}

// A round cut-out: transparent around the disc.
QImage roundPicture()
{
    return drawn({500, 500}, [](QPainter& p) {
        p.setBrush(QColor(0x8E, 0x44, 0xAD));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(250, 250), 240, 240);
    });
}

// A board of a landscape, a portrait, a small square, a round cut-out and an SVG icon, as the
// user would paste it: the bitmap (also over checks, to see what is transparent) and the SVG
// document go to <build>/screenshots/mood-board*. Open the SVG in a browser: QtSvg leaves out
// nested svg elements' own placement, so it draws the icon across the board.
TEST_F(MoodBoardComposerTest, ABoardToLookAt)
{
    // Goes through the app's own PNG encoding, so the cut-out's transparent corners have to
    // survive the file as well as the board.
    const auto save = [this](const std::string& name, const QImage& image) {
        writeFile(store->imageDirectory() + "/" + QString::fromStdString(name), morvelPNGData(image).value());
        return clip(ClipContent::makeImage(name));
    };
    const ClipItem landscape = save("LANDSCAPE.png", landscapePicture());
    const ClipItem portrait = save("PORTRAIT.png", portraitPicture());
    const ClipItem square = save("SQUARE.png", squarePicture());
    const ClipItem cutOut = save("ROUND.png", roundPicture());
    const ClipItem icon = svg("STAR.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0,0,24,24">)"
                                          R"(<path d="M12 2l3 7h7l-5.5 4.5 2 7.5-6.5-4.5-6.5 4.5 2-7.5-5.5-4.5h7z" )"
                                          R"(fill="#f4a100" stroke="#7a5000" stroke-width="0.8"/></svg>)");
    const std::vector<ClipItem> items{landscape, portrait, square, cutOut, icon};

    const auto board = composeImage(items);
    const auto document = composeSVG(items);
    const auto png = MoodBoardComposer::composePNG(*store, items);
    // Stops here if one of the three is missing, as the lines below dereference them all.
    ASSERT_TRUE(board && document && png);
    EXPECT_EQ(QImage::fromData(*png).size(), board->size());

    // The macro has to be a string literal known when this is built, since QStringLiteral takes
    // nothing else.
    const QString folder = QStringLiteral(MORVEL_SCREENSHOTS);
    QDir().mkpath(folder);
    board->save(folder + "/mood-board.png");
    onChecks(*board).save(folder + "/mood-board-on-checks.png");
    writeFile(folder + "/mood-board.svg", document->toUtf8());

    // Rows of three and two, 600 × 400, 400 × 700 → 343 × 600, 140 × 140, 500 × 500 and 140 × 140.
    const QStringList expected{"image 0.0 100.0 600.0 400.0", "image 640.0 0.0 342.9 600.0",
                               "image 1022.9 230.0 140.0 140.0", "image 0.0 640.0 500.0 500.0",
                               "svg 540.0 820.0 140.0 140.0"};
    EXPECT_EQ(frames(*document), expected);
    EXPECT_EQ(board->size(), QSize(2048, 2008));  // 1162.9 × 1140 points
    // Uses the unrounded width, 600 + 40 + 342.857 + 40 + 140, so that the spots do not drift
    // towards the right edge.
    const double scale = 2048 / 1162.857;
    struct Spot {
        const char* what;
        QPointF at;  // in points
        QColor colour;
    } spots[] = {
        {"landscape's sun", {450, 225}, QColor(0xFF, 0xC8, 0x3C)},
        {"portrait's card", {811, 300}, QColor(0xEF, 0x23, 0x3C)},
        {"portrait's edge", {650, 10}, QColor(0x2B, 0x2D, 0x42)},
        {"square's middle", {1093, 300}, QColor(0xF7, 0xF3, 0xE3)},
        {"cut-out's middle", {250, 890}, QColor(0x8E, 0x44, 0xAD)},
        {"star's middle", {610, 890}, QColor(0xF4, 0xA1, 0x00)},
        {"above the landscape", {300, 50}, Qt::transparent},
        {"gap between rows", {300, 620}, Qt::transparent},
        {"cut-out's corner", {10, 650}, Qt::transparent},
        {"right of the last row", {900, 900}, Qt::transparent},
    };
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.what);
        const QPoint pixel(static_cast<int>(spot.at.x() * scale), static_cast<int>(spot.at.y() * scale));
        const QColor seen = board->pixelColor(pixel);
        // Alpha must match exactly, while the colours may be off by 3, which leaves room for
        // rounding when pictures are scaled. A transparent spot has no colour worth comparing.
        EXPECT_EQ(seen.alpha(), spot.colour.alpha());
        if (spot.colour.alpha() == 255) {
            EXPECT_NEAR(seen.red(), spot.colour.red(), 3);
            EXPECT_NEAR(seen.green(), spot.colour.green(), 3);
            EXPECT_NEAR(seen.blue(), spot.colour.blue(), 3);
        }
    }
}

}
}
