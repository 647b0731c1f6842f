/*
 * Drives the media viewers and detail views in real windows and judges them by their QML
 * properties and by pixels grabbed from the window. Each test writes its own files into the store,
 * builds a view, then polls with waitFor, since loading, playing and drawing go on in the event
 * loop. The PDF and video tests assert on what they see. The detail sheet has to load without
 * errors, and its look is left to a person. Grabs are kept as PNG files under card-gallery in the
 * working directory.
 */
#include "tests/app/cards/CardsFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

namespace morvel::testing {
namespace {

// The views that need a real display: the PDF viewer draws a fixture's first page, the video
// player plays a fixture made by ffmpeg and reports its length.
class MediaViewsTest : public CardsFixture {
protected:
    // Builds a view from QML text and hands it to the caller, whose pointer keeps the window and
    // its items alive. The services go into the engine before the component is created from it.
    std::unique_ptr<QQuickView> show(const QString& qml, QSize size)
    {
        auto view = std::make_unique<QQuickView>();
        services->install(*view->engine());
        QQmlComponent component(view->engine());
        component.setData(qml.toUtf8(), QUrl());
        auto* item = qobject_cast<QQuickItem*>(component.create());
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // method returns one.
        EXPECT_TRUE(item) << component.errorString().toStdString();
        if (!item)
            return view;
        // The component is a local that ends with this method, so the view is given the item
        // alone.
        view->setContent(QUrl(), nullptr, item);
        view->resize(size);
        view->show();
        return view;
    }

    // Polls `done` on the event loop until it holds or the deadline passes.
    template <class Done>
    static bool waitFor(Done done, int milliseconds = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds) {
            if (done())
                return true;  // as soon as it held: a value seen once may not hold on a second look
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // One last look after the deadline, so the condition is tried at least once even with a
        // timeout of zero.
        return done();
    }

    static void keep(const QImage& picture, const char* name)
    {
        QDir().mkpath("card-gallery");
        picture.save(QStringLiteral("card-gallery/%1.png").arg(QLatin1String(name)));
    }
};

TEST_F(MediaViewsTest, ThePdfViewerDrawsTheFirstPage)
{
    const QString path = store->fileDirectory() + "/report.pdf";
    {
        // The inner block ends the painter and then the writer, so the file is complete before the
        // viewer opens it.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.fillRect(QRect(600, 1900, 7000, 1200), QColor(40, 110, 220));
        writer.newPage();
        // The second page has a red band in the same place, so a viewer showing the wrong page
        // would not pass the search for blue.
        painter.fillRect(QRect(600, 1900, 7000, 1200), QColor(220, 60, 40));
    }
    auto view = show(QStringLiteral("import QtQuick\nimport Morvel.Cards\n"
                                    "Rectangle { color: 'white'; PDFPreview { anchors.fill: parent; url: '%1' } }")
                         .arg(QUrl::fromLocalFile(path).toString()),
                     QSize(420, 560));
    // PDFPreview is the first child of the white rectangle at the root.
    auto* preview = view->rootObject()->childItems().value(0);
    ASSERT_TRUE(preview);
    QObject* document = preview->property("document").value<QObject*>();
    ASSERT_TRUE(document);
    // Two pages are reported once the document has been read; before that there is nothing to
    // draw.
    ASSERT_TRUE(waitFor([&] { return document->property("pageCount").toInt() == 2; }));
    // The first page's blue band shows once the page is drawn.
    QImage picture;
    const bool blue = waitFor([&] {
        // Assigned to the outer variable, so the last grab is kept for saving even when the band
        // never appears.
        picture = view->grabWindow();
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2) {
                const QColor c = picture.pixelColor(x, y);
                // Each channel may be off by up to 19, which leaves room for small shifts in
                // colour when the page is drawn.
                if (std::abs(c.red() - 40) < 20 && std::abs(c.green() - 110) < 20 && std::abs(c.blue() - 220) < 20)
                    return true;
            }
        return false;
    });
    keep(picture, "pdf-preview");
    EXPECT_TRUE(blue);
}

TEST_F(MediaViewsTest, TheVideoPlayerPlaysAFixtureAndKnowsItsLength)
{
    const QString path = store->videoDirectory() + "/clip.mp4";
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=2:size=320x180:rate=25",
                            "-pix_fmt", "yuv420p", path});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    // ffmpeg can finish and still fail, so its exit code is checked before the player is given the
    // file.
    ASSERT_EQ(ffmpeg.exitCode(), 0);

    auto view = show(QStringLiteral("import QtQuick\nimport Morvel.Cards\n"
                                    "ClipVideoPlayer { file: '%1'; width: 480; height: 300 }")
                         .arg(path),
                     QSize(480, 300));
    QObject* player = view->rootObject()->property("player").value<QObject*>();
    ASSERT_TRUE(player);
    // The duration stays at 0 until the player has read the file.
    ASSERT_TRUE(waitFor([&] { return player->property("duration").toLongLong() > 0; }))
        << "error: " << player->property("errorString").toString().toStdString();
    // The fixture lasts two seconds, counted here in milliseconds.
    EXPECT_NEAR(player->property("duration").toDouble(), 2000, 100);
    EXPECT_EQ(player->property("position").toLongLong(), 0);  // not started on its own
    QMetaObject::invokeMethod(player, "play");
    EXPECT_TRUE(waitFor([&] { return player->property("playbackState").toInt() == 1; }));  // PlayingState
    EXPECT_TRUE(waitFor([&] { return player->property("position").toLongLong() > 0; }));
    // The test pattern's colour bars are drawn, over the black ground.
    QImage picture;
    const auto colourful = [&] {
        picture = view->grabWindow();
        int count = 0;
        // Every fourth pixel both ways gives 120 by 75, or 9000 samples, for a 480 by 300 grab, so
        // more than 500 is about one in eighteen. Black has no saturation and does not count.
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                count += QColor(picture.pixel(x, y)).hsvSaturation() > 150;
        return count > 500;
    };
    EXPECT_TRUE(waitFor(colourful));
    keep(picture, "video-player");
}

}
}

namespace morvel::testing {
namespace {

TEST_F(MediaViewsTest, DetailViewsForAPersonToLookAt)
{
    // Stands in for text recognition and answers at once with fixed text, so the sheet does not
    // depend on a real recogniser. Set before the views are made.
    services->enrichment.recognizedText = [](const std::string&, auto completion) {
        completion(std::string("# Receipt\nCoffee 3.20\nCake 4.10\n\n## Total\n7.30"));
    };
    QImage picture(800, 500, QImage::Format_RGB32);
    picture.fill(QColor(70, 130, 180));
    QPainter painter(&picture);
    painter.fillRect(QRect(300, 150, 200, 200), QColor(250, 200, 80));
    painter.end();
    picture.save(store->imageDirectory() + "/sky.png");
    {
        QPdfWriter writer(store->fileDirectory() + "/notes.pdf");
        QPainter page(&writer);
        page.fillRect(QRect(600, 600, 5000, 600), QColor(40, 110, 220));
    }
    ClipItem rich = textClip("Agenda: review the slides, then lunch.");
    // The same sentence as the plain text with bold, italic and coloured words, plus a second
    // paragraph.
    rich.editDetails().rtfData =
        std::string("{\\rtf1{\\colortbl;\\red200\\green40\\blue40;}\\b Agenda:\\b0  review the "
                    "\\i slides\\i0 , then \\cf1 lunch\\cf0 .\\par Bring the printed copies.}");
    rich.editDetails().note = std::string("for Monday");
    rich.editDetails().sourceApp = std::string("Editor");
    ClipItem link = textClip("https://example.com/guides", ClipCategory::link);
    link.editDetails().linkTitle = std::string("Designing clip cards that read at a glance");
    // Nothing here writes gone.png or gone.svg, so those two clips name files this test has not
    // made. The PDF clip is stored as notes.pdf but named Notes.txt, so its two extensions
    // disagree.
    const QVariantList clips{
        QVariant::fromValue(ClipValue(rich)),
        QVariant::fromValue(ClipValue(textClip("#ff8000", ClipCategory::color))),
        QVariant::fromValue(ClipValue(link)),
        QVariant::fromValue(ClipValue(fileClip(ClipContent::makeImage("gone.png"), ClipCategory::image))),
        QVariant::fromValue(ClipValue(fileClip(ClipContent::makeFile("notes.pdf", "Notes.txt"), ClipCategory::file))),
        QVariant::fromValue(ClipValue(fileClip(ClipContent::makeSvg("gone.svg"), ClipCategory::icon))),
        QVariant::fromValue(ClipValue(fileClip(ClipContent::makeImage("sky.png"), ClipCategory::image))),
    };
    for (const bool dark : {false, true}) {
        // Outlives the view declared after it, whose items point to it.
        Theme sheetTheme;
        sheetTheme.setDesktopPrefersDark(dark);
        QQuickView view;
        services->install(*view.engine());
        view.setInitialProperties({{"sheetTheme", QVariant::fromValue(&sheetTheme)},
                                   {"clips", clips},
                                   {"pictureSource", QStringLiteral("image://morvel/full/sky.png")}});
        view.setSource(QUrl::fromLocalFile(MORVEL_SOURCE_DIR "/tests/app/cards_x11/DetailSheet.qml"));
        ASSERT_EQ(view.status(), QQuickView::Ready) << view.errors().value(0).toString().toStdString();
        view.show();
        waitFor([&] { return view.isExposed(); });
        QElapsedTimer settle;
        settle.start();
        // Nothing here is compared with a reference, so a fixed second and a half for loading and
        // drawing is enough.
        waitFor([&] { return settle.elapsed() > 1500; });
        keep(view.grabWindow(), dark ? "detail-views-dark" : "detail-views-light");
    }
}

}
}
