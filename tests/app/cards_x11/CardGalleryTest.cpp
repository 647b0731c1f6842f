/*
 * Renders a fixed set of clips as cards, once per skin, and guards their look against stored
 * pictures. The test builds the clips and their media files once, then for each row loads the
 * gallery QML with that row's theme, waits until the loading items have settled and grabs the
 * window. The grab is saved first, then searched for unreadable type pills, and last compared with
 * its reference or, in update mode, stored as the new one. The pill check needs both the live item
 * tree and the grab, so it runs while the view still exists.
 */
#include "tests/app/cards/CardsFixture.h"

#include "app/cards/theme/BlurredItem.h"
#include "app/cards/faces/ClipValue.h"
#include "app/cards/faces/ExcerptText.h"
#include "app/cards/faces/RoundedPicture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickView>
#include <cmath>

namespace morvel::testing {
namespace {

// Draws one card of every kind in every skin (glass in both schemes), compares each row with
// its reference picture in tests/app/cards_x11/gallery/ and writes what it drew to
// <build>/card-gallery/ for a person to look at. MORVEL_UPDATE_GALLERY=1 writes the references
// instead (scripts/update-card-gallery).
class CardGalleryTest : public CardsFixture {
protected:
    // Clip timestamps are set back from this fixed number of seconds, so they are the same on
    // every run.
    static constexpr double now = 800000000;

    ClipItem made(ClipItem item)
    {
        // Three hours back: 800000000 - 10800 = 799989200.
        item.timestamp = now - 3 * 3600;
        return item;
    }

    QVariantMap entry(const ClipItem& item, const char* flag = nullptr)
    {
        // An unflagged clip has no flag key at all, rather than one set to false.
        QVariantMap map{{"item", QVariant::fromValue(ClipValue(item))}};
        if (flag)
            map.insert(flag, true);
        return map;
    }

    // Returns the bare file name, which is what the clips hold; the folder comes from the store.
    std::string writeArtwork()
    {
        QImage image(640, 400, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, 400);
        sky.setColorAt(0, QColor(60, 120, 200));
        sky.setColorAt(1, QColor(250, 200, 140));
        painter.fillRect(image.rect(), sky);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(255, 230, 120));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(470, 130), 60, 60);
        painter.setBrush(QColor(40, 90, 60));
        painter.drawPolygon(QPolygonF({QPointF(0, 400), QPointF(180, 200), QPointF(360, 400)}));
        painter.setBrush(QColor(30, 70, 50));
        painter.drawPolygon(QPolygonF({QPointF(220, 400), QPointF(430, 230), QPointF(640, 400)}));
        // The painter must let go of the image before it is saved.
        painter.end();
        const std::string name = Uuid::random().toString() + ".png";
        image.save(store->imageDirectory() + "/" + QString::fromStdString(name));
        return name;
    }

    std::string writePdf()
    {
        const std::string name = Uuid::random().toString() + ".pdf";
        // Declared before the painter, so it is destroyed after it: the painter finishes the page
        // first, and the file is complete once this method has returned.
        QPdfWriter writer(store->fileDirectory() + "/" + QString::fromStdString(name));
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        QFont title("Inter");
        // A PDF writer counts 1200 units to the inch by default, so this title is a third of an
        // inch high.
        title.setPixelSize(400);
        title.setWeight(QFont::Bold);
        painter.setFont(title);
        painter.drawText(QRect(600, 800, 8000, 800), "Quarterly report");
        painter.fillRect(QRect(600, 1900, 7000, 300), QColor(60, 120, 200));
        painter.fillRect(QRect(600, 2400, 5000, 300), QColor(250, 160, 60));
        painter.fillRect(QRect(600, 2900, 6200, 300), QColor(90, 170, 90));
        return name;
    }

    std::string writeVideo()
    {
        const std::string name = Uuid::random().toString() + ".mp4";
        const QString path = store->videoDirectory() + "/" + QString::fromStdString(name);
        QProcess ffmpeg;
        // Two seconds at 10 frames a second make 20 frames of ffmpeg's generated test pattern, so
        // no video has to be kept with the sources.
        ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=2:size=320x180:rate=10",
                                "-pix_fmt", "yuv420p", path});
        ffmpeg.waitForFinished(60000);
        return name;
    }

    // Writes the media files first, since the clips refer to them by name, then returns the
    // entries in the order the gallery is given them. Adding, removing or moving an entry changes
    // the pictures of all the rows, so the references must be written anew.
    QVariantList gallery()
    {
        const std::string artwork = writeArtwork();
        const std::string drawing = writeFile(store->imageDirectory(), "svg",
                                              "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 120 80'>"
                                              "<rect x='4' y='4' width='70' height='50' rx='8' fill='#2D7FF9'/>"
                                              "<circle cx='84' cy='48' r='28' fill='#F2A33A'/>"
                                              "<path d='M10 74 L60 40 L110 74 Z' fill='#36B37E'/></svg>");
        const std::string glyph = writeFile(store->imageDirectory(), "svg",
                                            "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
                                            "<path d='M12 2 L22 12 L12 22 L2 12 Z' fill='#E5484D'/>"
                                            "<circle cx='12' cy='12' r='4' fill='white'/></svg>");

        ClipItem text = made(textClip("Meeting notes\nBring the slides and the printed agenda for everyone.\n"
                                      "Room 4 at ten."));
        text.editDetails().sourceApp = std::string("Editor");
        text.editDetails().note = std::string("for Monday");
        ClipItem search = made(textClip("The quarterly review moved to Thursday. Bring the slides and the budget "
                                        "sheet; we start with the roadmap."));
        ClipItem link = made(textClip("https://www.example.com/guides/clip-cards", ClipCategory::link));
        link.editDetails().linkTitle = std::string("Designing clip cards that read at a glance");
        link.editDetails().linkSiteName = std::string("Example Guides");
        ClipItem preview = made(textClip("https://photos.example.org/trips/2024/alps", ClipCategory::link));
        preview.editDetails().linkTitle = std::string("Alpine morning");
        // The same file also serves the picture card below.
        preview.editDetails().linkImageFilename = artwork;
        ClipItem colour = made(textClip("#FF8000", ClipCategory::color));
        ClipItem picture = made(fileClip(ClipContent::makeImage(artwork), ClipCategory::image));
        ClipItem svg = made(fileClip(ClipContent::makeSvg(drawing), ClipCategory::svg));
        ClipItem icon = made(fileClip(ClipContent::makeSvg(glyph), ClipCategory::icon));
        ClipItem video = made(fileClip(ClipContent::makeVideo(writeVideo()), ClipCategory::video));
        ClipItem pdf = made(fileClip(ClipContent::makeFile(writePdf(), "Quarterly report.pdf"), ClipCategory::file));
        ClipItem secret = made(textClip("password: correct horse battery staple"));
        secret.isSensitive = true;
        ClipItem chosen = made(textClip("Second of the selected clips, chosen for pasting in order."));
        ClipItem notes = made(fileClip(
            ClipContent::makeFile(writeFile(store->fileDirectory(), "txt", "Shopping\n- bread\n- milk\n"), "list.txt"),
            ClipCategory::file));
        ClipItem mail = made(textClip("anna.berg@example.org"));
        mail.editDetails().smartTag = std::string("Email");
        ClipItem rgb = made(textClip("rgb(46, 204, 113)", ClipCategory::color));
        ClipItem hovered = made(textClip("TODO: rename the export button before the review."));
        std::string minutes;
        for (int i = 1; minutes.size() < 20000; ++i)
            minutes += std::to_string(i) + ". The review moved to Thursday; bring the slides and the budget.\n";
        ClipItem expanded = made(textClip(minutes));
        // Weeks old, so that the strip holds a whole date, beside a long type word and a note.
        ClipItem aged = textClip("+1 415 555 0100");
        // Set directly, without made(), which would put the clip three hours back.
        aged.timestamp = now - 20 * 86400;
        aged.editDetails().smartTag = std::string("Phone number");
        aged.editDetails().sourceApp = std::string("Editor");
        aged.editDetails().note = std::string("the plumber");

        return {entry(text),
                entry(search, "search"),
                entry(link),
                entry(preview),
                entry(colour),
                entry(picture),
                entry(svg),
                entry(icon),
                entry(video),
                entry(pdf),
                entry(secret),
                entry(chosen, "selected"),
                entry(notes),
                entry(mail),
                entry(rgb),
                entry(hovered, "controls"),
                entry(expanded, "expanded"),
                entry(aged)};
    }

    // Waits until every picture, symbol and blur of the view has arrived.
    static bool settle(QQuickView& view)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            bool waiting = false;
            // Gathered anew on each pass, because items can appear while events are handled.
            QList<QQuickItem*> items = view.rootObject()->childItems();
            // The list grows while it is walked, so children, grandchildren and so on are reached
            // too. The index stays valid when appending moves the list's storage; an iterator
            // would not.
            for (qsizetype i = 0; i < items.size(); ++i)
                items += items[i]->childItems();
            for (QQuickItem* item : items) {
                // A picture with no source, or a hidden one, is not waited for: it may never
                // report itself loaded.
                if (auto* picture = qobject_cast<RoundedPicture*>(item))
                    waiting |= !picture->source().isEmpty() && !picture->loaded() && picture->isVisible();
                else if (auto* blur = qobject_cast<BlurredItem*>(item))
                    waiting |= !blur->ready();
                else if (item->inherits("QQuickImage"))
                    waiting |= item->property("status").toInt() == 2;  // Image.Loading
                // The expanded text fades in.
                else if (qobject_cast<ExcerptText*>(item) && item->parentItem())
                    waiting |= item->parentItem()->opacity() < 1;
            }
            if (!waiting)
                return true;
        }
        // Thirty seconds passed with something still loading; the caller fails the row instead of
        // comparing a half-drawn picture.
        return false;
    }

    // The contrast of white text on a colour, as the accessibility guidelines measure it.
    static double contrastWithWhite(const QColor& colour)
    {
        const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        const double luminance =
            0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
        // White has luminance 1, hence the 1.05 on top. Black gives 21 and white gives 1; the grey
        // #767676 gives about 4.54 and just passes the 4.5 asked below, while #777777 gives about
        // 4.48 and fails.
        return 1.05 / (luminance + 0.05);
    }

    // Every card's type pill is whole, and its white words stand out from the fill it is drawn on.
    static void expectPillsReadable(QQuickView& view, const QImage& picture, int cards)
    {
        // Flattens the item tree as settle() does, since the pills lie at some depth inside the
        // cards.
        QList<QQuickItem*> items = view.rootObject()->childItems();
        for (qsizetype i = 0; i < items.size(); ++i)
            items += items[i]->childItems();
        int pills = 0;
        for (QQuickItem* pill : items) {
            if (pill->objectName() != QStringLiteral("typePill") || !pill->isVisible())
                continue;
            ++pills;
            // The words must stay the pill's first child; value(0) gives null for a pill without
            // children, and the next line then ends the check.
            const QQuickItem* words = pill->childItems().value(0);
            ASSERT_TRUE(words);
            const std::string label = words->property("text").toString().toStdString();
            EXPECT_FALSE(words->property("truncated").toBool()) << label << " is cut";
            // Between the capsule's round end and the words.
            const QPoint fill = pill->mapToScene(QPointF(2.5, pill->height() / 2)).toPoint();
            // The sampled point is in scene units but is used as a pixel of the grab, which agrees
            // at a device pixel ratio of 1.
            EXPECT_GE(contrastWithWhite(picture.pixelColor(fill)), 4.5)
                << label << " on " << picture.pixelColor(fill).name().toStdString();
        }
        // Hidden pills were skipped, so a card whose pill is missing or invisible shows up here as
        // a lower count.
        EXPECT_EQ(pills, cards) << "a card without its type pill";
    }

    // Channels differing by more than 8 on at most 0.5 % of the pixels count as the same picture.
    static std::optional<std::string> difference(const QImage& actual, const QImage& reference)
    {
        // Compared first, because the loops below walk both pictures with the width and height of
        // the first.
        if (actual.size() != reference.size())
            return "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height()) + " against "
                   + std::to_string(reference.width()) + "x" + std::to_string(reference.height());
        // Both go to one 32-bit format, so that their lines can be read as QRgb whatever format
        // the grab or the PNG came in.
        const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
        const QImage b = reference.convertToFormat(QImage::Format_ARGB32);
        qint64 off = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                // The largest of the three channel differences decides, and alpha is left out.
                // Green 100 against 109 gives 9 and counts; against 108 it gives 8 and does not.
                const int d = std::max({std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                                        std::abs(qBlue(ra[x]) - qBlue(rb[x]))});
                off += d > 8 ? 1 : 0;
            }
        }
        // One pixel in 200, rounded down: a picture of 1000 by 800 may differ in 4000 pixels. The
        // cast keeps the product in 64 bits.
        const qint64 allowed = static_cast<qint64>(a.width()) * a.height() / 200;
        if (off > allowed)
            return std::to_string(off) + " pixels differ (at most " + std::to_string(allowed) + ")";
        return std::nullopt;
    }
};

TEST_F(CardGalleryTest, OneCardOfEveryKindInEverySkin)
{
    // Built once for all rows, so each skin shows the same clips and files.
    const QVariantList clips = gallery();
    // The references lie in the source tree, while the new pictures go to the working directory.
    const QString references = QStringLiteral(MORVEL_SOURCE_DIR "/tests/app/cards_x11/gallery");
    const QString written = QDir::currentPath() + "/card-gallery";
    QDir().mkpath(written);
    const bool updating = qgetenv("MORVEL_UPDATE_GALLERY") == "1";
    if (updating)
        QDir().mkpath(references);

    struct Row {
        const char* name;
        Skin skin;
        // Tells the two glass rows apart; the rows that name another skin leave it false.
        bool desktopDark;
    } rows[] = {
        {"glass-light", Skin::glass, false},
        {"glass-dark", Skin::glass, true},
        {"dark", Skin::dark, false},
        {"light", Skin::light, false},
        {"cuttingBoard", Skin::cuttingBoard, false},
        {"corkBoard", Skin::corkBoard, false},
        {"picnic", Skin::picnic, false},
        {"blueprint", Skin::blueprint, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the view and so destroyed after it: the view's items hold a pointer to
        // this theme.
        Theme rowTheme;
        rowTheme.setSkin(row.skin);
        rowTheme.setDesktopPrefersDark(row.desktopDark);

        QQuickView view;
        // The engine needs the services before setSource, which loads the QML and creates its
        // items.
        services->install(*view.engine());
        // Initial properties are used when the root object is created, so they too must be set
        // before setSource.
        view.setInitialProperties({{"galleryTheme", QVariant::fromValue(&rowTheme)}, {"galleryClips", clips}});
        view.setResizeMode(QQuickView::SizeViewToRootObject);
        view.setSource(QUrl::fromLocalFile(MORVEL_SOURCE_DIR "/tests/app/cards_x11/CardGallery.qml"));
        ASSERT_EQ(view.status(), QQuickView::Ready) << view.errors().value(0).toString().toStdString();
        view.show();
        QElapsedTimer exposed;
        exposed.start();
        // Gives the window up to ten seconds to appear on the display before the wait for its
        // contents begins.
        while (!view.isExposed() && exposed.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(settle(view));
        const QImage picture = view.grabWindow();
        ASSERT_FALSE(picture.isNull());
        const QString file = QString::fromLatin1(row.name) + ".png";
        // Saved before the checks, so that a failing row leaves its picture to look at.
        picture.save(written + "/" + file);
        // Runs in update mode too, so an unreadable pill is reported even while references are
        // being written.
        expectPillsReadable(view, picture, static_cast<int>(clips.size()));
        if (updating) {
            picture.save(references + "/" + file);
            // The reference has just been written from this picture, so comparing the two would
            // prove nothing.
            continue;
        }
        const QImage reference(references + "/" + file);
        ASSERT_FALSE(reference.isNull()) << "no reference picture " << file.toStdString();
        // An empty optional means the pictures agree; otherwise it holds the reason, which goes
        // into the failure message.
        const auto differs = difference(picture, reference);
        EXPECT_FALSE(differs) << file.toStdString() << ": " << differs.value_or("");
    }
}

}
}
