#include "tests/app/popup/PopupFixture.h"

#include "app/cards/CardServices.h"
#include "app/cards/RoundedPicture.h"
#include "app/cards/Theme.h"
#include "app/popup/Popup.h"
#include "app/store/thumbnails/ThumbnailCache.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <set>

namespace morvel::testing {
namespace {

// The popup as a user sees it, drawn with the xcb platform over a history of texts, pictures,
// links, colours, an SVG, a video and a document: in every skin, in multi-select and with an
// empty search. The pictures go to <build>/popup-screens/ for a person to look at.
class PopupScreensTest : public PopupFixture {
protected:
    QString temporary(const QString& name) const { return root.path() + "/" + name; }

    void history()
    {
        open();
        const auto copy = [this](const std::string& text) {
            addText(text);
            scheduler.advance(90);
        };
        copy("Meeting moved to Thursday 3pm — room 4B");
        copy("https://en.wikipedia.org/wiki/Clipboard_(computing)");
        store->addImageData(artwork(), std::nullopt, std::nullopt);
        scheduler.advance(90);
        copy("#3A7BD5");
        store->addFile(pdf(), std::nullopt, std::nullopt);
        scheduler.advance(90);
        store->addVideo(video(), std::nullopt, std::nullopt);
        scheduler.advance(90);
        copy("func greet(name: String) {\n    print(\"Hello, \\(name)!\")\n}");
        store->addSvg("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 120 80'>"
                      "<rect x='4' y='4' width='70' height='50' rx='8' fill='#2D7FF9'/>"
                      "<circle cx='84' cy='48' r='28' fill='#F2A33A'/></svg>",
                      std::nullopt, std::nullopt);
        scheduler.advance(90);
        copy("The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs.");
        copy("rgb(46, 204, 113)");
        copy("https://github.com/features");
        copy("Call Anna back about the invoice 2024-117");
    }

    QByteArray artwork() const
    {
        QImage image(640, 400, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, 400);
        sky.setColorAt(0, QColor(60, 120, 200));
        sky.setColorAt(1, QColor(250, 200, 140));
        painter.fillRect(image.rect(), sky);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(40, 90, 60));
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(QPolygonF({QPointF(0, 400), QPointF(180, 200), QPointF(360, 400)}));
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    QString pdf() const
    {
        const QString path = temporary("Quarterly report.pdf");
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.fillRect(QRect(600, 1900, 7000, 300), QColor(60, 120, 200));
        painter.fillRect(QRect(600, 2400, 5000, 300), QColor(250, 160, 60));
        return path;
    }

    QString video() const
    {
        const QString path = temporary("clip.mp4");
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=2:size=320x180:rate=10",
                                "-pix_fmt", "yuv420p", path});
        ffmpeg.waitForFinished(60000);
        return path;
    }

    // Waits until every picture and symbol of the view has arrived (the cards' timers run on the
    // test's clock, which moves along meanwhile).
    bool settleView(QQuickView& window)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            scheduler.advance(0.02);
            bool waiting = false;
            for (QQuickItem* item : window.contentItem()->findChildren<QQuickItem*>()) {
                if (auto* picture = qobject_cast<RoundedPicture*>(item))
                    waiting |= !picture->source().isEmpty() && !picture->loaded() && picture->isVisible();
                else if (item->inherits("QQuickImage"))
                    waiting |= item->property("status").toInt() == 2;  // Image.Loading
            }
            if (!waiting)
                return true;
        }
        return false;
    }

    // How many distinct colours a picture has, up to a few hundred.
    static int colours(const QImage& image)
    {
        std::set<QRgb> seen;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width() && seen.size() < 500; x += 4)
                seen.insert(image.pixel(x, y));
        return static_cast<int>(seen.size());
    }
};

TEST_F(PopupScreensTest, ThePopupInEverySkin)
{
    history();
    auto& popup = makeView();
    popup.waitForPictureSizes();
    ThumbnailCache thumbnails;
    CardServices cards(*store, thumbnails, scheduler);
    Theme theme;
    theme.follow(settings);
    QQuickView window;
    cards.install(*window.engine());
    window.resize(760, 340);
    window.setColor(Qt::black);
    QQuickItem* item = Popup::makeItem(*window.engine(), popup, theme, window.contentItem());
    ASSERT_TRUE(item);
    item->setSize(QSizeF(760, 340));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(popup.filteredModel()->count(), 12);

    const QString written = QDir::currentPath() + "/popup-screens";
    QDir().mkpath(written);
    const auto shoot = [&](const QString& name) {
        settle();
        EXPECT_TRUE(settleView(window)) << name.toStdString();
        // Cards that change width animate for a third of a second, and may ask for their picture again.
        QTest::qWait(400);
        EXPECT_TRUE(settleView(window)) << name.toStdString();
        const QImage image = window.grabWindow();
        EXPECT_TRUE(image.save(written + "/" + name + ".png"));
        EXPECT_GT(colours(image), 50) << name.toStdString() << " looks empty";
        return image;
    };
    for (const Skin skin : Skins::allCases) {
        const QString name = QString::fromUtf8(Skins::toString(skin).data());
        SCOPED_TRACE(name.toStdString());
        settings.setSkin(skin);
        const QImage image = shoot(QStringLiteral("popup-") + name);
        // The backgrounds that are one colour show it beside the footer.
        if (theme.background() != "cuttingBoard" && theme.background() != "corkBoard" && theme.background() != "picnic"
            && theme.background() != "blueprint") {
            EXPECT_EQ(image.pixelColor(380, 330).rgb(), theme.backgroundColor().rgb());
        }
        // The older half of the history: the picture, the document, the video.
        QObject* strip = item->findChild<QObject*>(QStringLiteral("clipStrip"));
        ASSERT_TRUE(strip);
        QMetaObject::invokeMethod(strip, "positionViewAtEnd");
        shoot(QStringLiteral("popup-") + name + QStringLiteral("-older"));
        QMetaObject::invokeMethod(strip, "positionViewAtBeginning");
    }

    settings.setSkin(Skin::glass);
    popup.toggleMultiSelect();
    popup.tapCard(QString::fromStdString(store->items()[0].id.toString()));
    popup.tapCard(QString::fromStdString(store->items()[3].id.toString()));
    shoot("popup-multiselect");
    popup.exitMultiSelect();
    popup.setSearchText(QStringLiteral("quick"));
    shoot("popup-search");
    popup.setSearchText(QStringLiteral("nothing matches this"));
    shoot("popup-empty-search");
}

}
}
