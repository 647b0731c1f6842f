#include "tests/app/popup/PopupFixture.h"
#include "tests/app/ScreenChecks.h"
#include "tests/app/ScreenContent.h"
#include "tests/app/SettledFrames.h"

#include "app/cards/faces/CardServices.h"
#include "app/cards/faces/ExcerptText.h"
#include "app/cards/faces/RoundedPicture.h"
#include "app/cards/theme/Theme.h"
#include "app/popup/PasteBoardPanel.h"
#include "app/popup/Popup.h"
#include "app/popup/PopupTips.h"
#include "core/hover/NotchApps.h"
#include "app/store/thumbnails/ThumbnailCache.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStyleHints>
#include <QTest>
#include <set>
#include <vector>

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

    // A few dozen clips of a working week from several programs, in two pinboards.
    void longHistory()
    {
        history();
        const auto copy = [this](const std::string& text, const char* app) {
            store->addText(text, std::nullopt, std::nullopt, std::string(app), std::nullopt);
            scheduler.advance(240);
            return store->items().front().id;
        };
        std::vector<Uuid> work, recipes;
        work.push_back(copy("anna.berg@example.org", "Mail"));
        copy("https://docs.python.org/3/library/itertools.html#itertools.groupby", "Web Browser");
        recipes.push_back(
            copy("200 g flour, 2 eggs, 300 ml milk, a pinch of salt. Whisk, rest 30 minutes, fry thin.", "Notes"));
        copy("#FF6B6B", "Design");
        work.push_back(
            copy("SELECT id, title, created_at\nFROM orders\nWHERE status = 'open'\nORDER BY created_at DESC\n"
                 "LIMIT 50;",
                 "Terminal"));
        copy("+49 30 1234 5678", "Contacts");
        store->addFile(textFile(), std::string("Files"), std::nullopt);
        scheduler.advance(240);
        store->addImageData(artwork(), std::string("Image Viewer"), std::nullopt);
        scheduler.advance(240);
        recipes.push_back(store->items().front().id);
        copy("Dear team,\n\nplease find attached the minutes of Monday's planning meeting. The next review is on the "
             "24th; send me your slides by Friday noon so I can merge them.\n\nThanks, Anna",
             "Mail");
        work.push_back(copy("git rebase -i HEAD~3", "Terminal"));
        copy("hsl(210, 40%, 50%)", "Design");
        copy("Schönhauser Allee 36, 10435 Berlin", "Maps");
        copy("https://www.youtube.com/watch?v=dQw4w9WgXcQ", "Web Browser");
        work.push_back(copy("Quarterly numbers: revenue 1.24 M€ (+8 %), costs 0.97 M€, headcount 41", "Spreadsheet"));
        copy("ssh deploy@build-03.internal -p 2222", "Terminal");
        recipes.push_back(
            copy("https://www.seriouseats.com/the-food-lab-best-chocolate-chip-cookie-recipe", "Web Browser"));
        copy("🎉 Shipped! Thanks everyone for the push this week.", "Chat");
        copy("const total = items.reduce((sum, item) => sum + item.price * item.quantity, 0);", "Code Editor");
        copy("Flight LH 2042 · MUC → BER · 14 March 07:15 · seat 12A", "Mail");
        copy("rgba(0, 0, 0, 0.45)", "Design");
        copy("TODO: rename the export button, fix the date column width, ask Ben about the API limits", "Notes");
        copy("https://maps.example.com/?q=52.5388,13.4125", "Web Browser");
        copy("Invoice 2024-118 — 1,250.00 EUR due 31 March", "Spreadsheet");
        store->createPinboard("Work & Play");
        store->setPinboard(std::string("Work & Play"), work);
        store->createPinboard("Recipes");
        store->setPinboard(std::string("Recipes"), recipes);
        settle();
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

    QString textFile() const
    {
        const QString path = temporary("Packing list.txt");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("Passport\nCharger\nRain jacket\nBooks for the train\n");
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

    // The items drawn under an item, the strip's cards among them (a view's cards are no QObject
    // children of anything).
    static std::vector<QQuickItem*> drawnItems(QQuickItem* from)
    {
        std::vector<QQuickItem*> items{from};
        for (std::size_t i = 0; i < items.size(); ++i)
            for (QQuickItem* child : items[i]->childItems())
                items.push_back(child);
        return items;
    }

    // Waits until every picture and symbol of the view has arrived or failed (the cards' timers run
    // on the test's clock, which moves along meanwhile).
    bool settleView(QQuickWindow& drawn)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            scheduler.advance(0.02);
            bool waiting = false;
            for (QQuickItem* item : drawnItems(drawn.contentItem())) {
                if (auto* picture = qobject_cast<RoundedPicture*>(item))
                    waiting |= !picture->source().isEmpty() && !picture->loaded() && !picture->failed()
                               && picture->isVisible();
                else if (item->inherits("QQuickImage"))
                    waiting |= item->property("status").toInt() == 2;  // Image.Loading
            }
            if (!waiting)
                return true;
        }
        return false;
    }

    static QString screensFolder()
    {
        const QString written = QDir::currentPath() + "/popup-screens";
        QDir().mkpath(written);
        return written;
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

    // The popup view drawn in a window of the popup's size.
    QQuickItem* showPopup(ClipboardPopupView& popup)
    {
        popup.strip()->waitForPictureSizes();
        QObject::connect(store.get(), &ClipboardStore::pictureKept, &thumbnails, &ThumbnailCache::put);
        cards = std::make_unique<CardServices>(*store, thumbnails, scheduler);
        theme.follow(settings);
        window = std::make_unique<QQuickView>();
        cards->install(*window->engine());
        window->resize(760, 340);
        window->setColor(Qt::black);
        QQuickItem* item = Popup::makeItem(*window->engine(), popup, theme, window->contentItem());
        if (!item)
            return nullptr;
        item->setSize(QSizeF(760, 340));
        window->show();
        return QTest::qWaitForWindowExposed(window.get()) ? item : nullptr;
    }

    // The window once every picture has arrived, saved under the name.
    QImage shoot(const QString& name)
    {
        settle();
        EXPECT_TRUE(settleView(*window)) << name.toStdString();
        // Cards that change width animate for a third of a second, and may ask for their picture again.
        EXPECT_TRUE(waitForSettledFrames(*window)) << name.toStdString();
        EXPECT_TRUE(settleView(*window)) << name.toStdString();
        const QImage image = window->grabWindow();
        EXPECT_TRUE(image.save(screensFolder() + "/" + name + ".png"));
        EXPECT_GT(colours(image), 50) << name.toStdString() << " looks empty";
        return image;
    }

    ThumbnailCache thumbnails;
    std::unique_ptr<CardServices> cards;
    Theme theme;
    std::unique_ptr<QQuickView> window;
};

TEST_F(PopupScreensTest, ThePopupInEverySkin)
{
    history();
    auto& popup = makeView();
    QQuickItem* item = showPopup(popup);
    ASSERT_TRUE(item);
    EXPECT_EQ(popup.search()->filteredModel()->count(), 12);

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
    popup.selection()->toggleMultiSelect();
    popup.strip()->tapCard(QString::fromStdString(store->items()[0].id.toString()));
    popup.strip()->tapCard(QString::fromStdString(store->items()[3].id.toString()));
    shoot("popup-multiselect");
    popup.selection()->exitMultiSelect();
    popup.search()->setSearchText(QStringLiteral("quick"));
    shoot("popup-search");
    popup.search()->setSearchText(QStringLiteral("nothing matches this"));
    shoot("popup-empty-search");
}

TEST_F(PopupScreensTest, AWeekOfWork)
{
    longHistory();
    auto& popup = makeView();
    QQuickItem* item = showPopup(popup);
    ASSERT_TRUE(item);
    // (The second copy of the picture is the first one again.)
    EXPECT_EQ(popup.search()->filteredModel()->count(), 34);

    QObject* strip = item->findChild<QObject*>(QStringLiteral("clipStrip"));
    ASSERT_TRUE(strip);
    for (const Skin skin : {Skin::glass, Skin::dark, Skin::corkBoard}) {
        const QString name = QString::fromUtf8(Skins::toString(skin).data());
        settings.setSkin(skin);
        shoot(QStringLiteral("week-") + name);
        strip->setProperty("contentX", 1400);
        shoot(QStringLiteral("week-") + name + QStringLiteral("-later"));
        QMetaObject::invokeMethod(strip, "positionViewAtBeginning");
    }
    settings.setSkin(Skin::light);
    popup.pills()->pinboardPillClicked("Work & Play");
    shoot("week-pinboard");
    popup.pills()->allPillClicked();
    popup.search()->setSearchText(QStringLiteral("invoice"));
    shoot("week-search");
}

// The popup and the paste board over ten thousand clips and the clips that stretch them: every
// text and control inside the window and whole, the long pinboard's pill hinted at past the
// strip's edge, each right-to-left text set from the right.
TEST_F(PopupScreensTest, OverARealHistory)
{
    unlimited = true;
    ScreenContent::writeHistory(dataPath("morvel.store"), 10000, scheduler.clock().now());
    open();
    ScreenContent::copy(*store, scheduler, root.path());
    settle();
    for (const bool pasteBoard : {false, true}) {
        SCOPED_TRACE(pasteBoard ? "paste board" : "popup");
        auto& popup = makeView(pasteBoard);
        QQuickItem* item = showPopup(popup);
        ASSERT_TRUE(item);
        EXPECT_EQ(popup.search()->filtered().size(), 10005u);
        auto* rows = popup.search()->filteredModel();
        EXPECT_EQ(rows->count(), static_cast<int>(PopupSearch::stripRows));
        shoot(pasteBoard ? "content-paste-board" : "content-popup");
        EXPECT_EQ(layoutFaults(*window).join(QLatin1Char('\n')).toStdString(), "");
        QQuickItem* more = nullptr;
        for (QQuickItem* drawn : drawnItems(window->contentItem()))
            if (drawn->objectName() == QLatin1String("morePillsRight"))
                more = drawn;
        ASSERT_TRUE(more);
        EXPECT_TRUE(more->isVisible()) << "the long pinboard's pill is cut with no hint";
        for (QQuickItem* drawn : drawnItems(window->contentItem())) {
            auto* excerpt = qobject_cast<ExcerptText*>(drawn);
            if (!excerpt || !drawn->isVisible() || excerpt->lineCount() == 0)
                continue;
            const QString text = excerpt->runs().text();
            if (text.startsWith(QString::fromUtf8(ScreenContent::hebrew).left(5))
                || text.startsWith(QString::fromUtf8(ScreenContent::arabic).left(5))) {
                const QRectF last = excerpt->lineRect(excerpt->lineCount() - 1);
                EXPECT_GT(last.left(), 1) << text.toStdString() << " is set from the left";
                EXPECT_GT(last.right(), excerpt->width() - 2) << text.toStdString() << " is set from the left";
            }
        }
        // Scrolled to the last of its rows, the strip goes on.
        auto* strip = item->findChild<QQuickItem*>(QStringLiteral("clipStrip"));
        ASSERT_TRUE(strip);
        // Each scroll to the end brings a page more; a slow machine may draw the end twice before it
        // settles, and so take two.
        const int page = static_cast<int>(PopupSearch::stripRows);
        for (int scroll = 0; scroll < 2; ++scroll) {
            const int before = rows->count();
            QMetaObject::invokeMethod(strip, "positionViewAtEnd");
            EXPECT_TRUE(QTest::qWaitFor([&] { return rows->count() > before; }));
            settle();
            EXPECT_EQ(rows->count() % page, 0);
        }
        // Brought to its end without a scroll (here: widened by two points, as a late measure of its
        // cards can do), it goes on too. (Its content's width is an estimate until the cards at the
        // end are made: taken again until it holds.)
        {
            const auto end = [&] {
                return strip->property("originX").toReal() + strip->property("contentWidth").toReal();
            };
            for (qreal was = 0; was != end();) {
                was = end();
                strip->setProperty("contentX", was - strip->width() - 2);
                settle();
            }
            ASSERT_FALSE(strip->property("atXEnd").toBool());
            const int before = rows->count();
            strip->parentItem()->setWidth(strip->parentItem()->width() + 2);
            ASSERT_TRUE(strip->property("atXEnd").toBool());
            EXPECT_TRUE(QTest::qWaitFor([&] { return rows->count() > before; }));
        }
        QMetaObject::invokeMethod(strip, "positionViewAtBeginning");
        popup.pills()->pinboardPillClicked(ScreenContent::longBoard);
        shoot(pasteBoard ? "content-paste-board-pinboard" : "content-popup-pinboard");
        EXPECT_EQ(layoutFaults(*window).join(QLatin1Char('\n')).toStdString(), "");
        window.reset();
    }
}

// What comes and goes over the strip: a banner with the pinned popup's grip, the tag toast,
// arranging the pills and the new-pinboard field.
TEST_F(PopupScreensTest, BannersToastsAndFields)
{
    history();
    reduceMotion = true;  // pills that keep still while arranging, for a picture that stays the same
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    auto& popup = makeView();
    ASSERT_TRUE(showPopup(popup));
    settings.setSkin(Skin::glass);
    running = {{NotchApps::known().front().name, std::nullopt}};
    pasteAllowed = false;
    settings.setCaptureEnabled(false);
    store->createPinboard("Work");
    store->setCaptureRoute(std::string("Work"));
    appState.isPinned.publish(true);
    popup.popupWillShow();
    shoot("parts-banners");

    pasteAllowed = true;
    popup.banners()->pasteAccessChanged();
    settings.setCaptureEnabled(true);
    store->setCaptureRoute(std::nullopt);
    popup.banners()->answerNotchApp(false);
    appState.isPinned.publish(false);
    settings.setCustomTaggingEnabled(true);
    addText("Quarterly numbers for the board meeting");
    shoot("parts-tag-toast");
    popup.tagToast()->dismiss();

    popup.pills()->startArrangingPills();
    shoot("parts-arranging");
    popup.pills()->stopArrangingPills();
    popup.newPinboard()->start();
    scheduler.runDue();
    popup.newPinboard()->setName(QStringLiteral("Recipes"));
    shoot("parts-new-pinboard");
}

// Capture paused while new copies go to a pinboard: one banner shows, and the search field and
// the footer stay inside the popup (two banners pushed them out of it).
TEST_F(PopupScreensTest, BannersKeepThePopupsRowsInside)
{
    history();
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    auto& popup = makeView();
    QQuickItem* item = showPopup(popup);
    ASSERT_TRUE(item);
    settings.setCaptureEnabled(false);
    store->createPinboard("Work");
    store->setCaptureRoute(std::string("Work"));
    shoot("parts-paused-and-routed");
    for (const char* name : {"searchField", "popupFooter"}) {
        auto* row = item->findChild<QQuickItem*>(QString::fromUtf8(name));
        ASSERT_TRUE(row) << name;
        const QRectF frame = row->mapRectToItem(item, QRectF(0, 0, row->width(), row->height()));
        EXPECT_GE(frame.top(), 4) << name;
        EXPECT_LE(frame.bottom(), item->height() - 4) << name;
    }
}

// A helper tip on a card is drawn in its own window beside the card, and its button does the tip's
// action (here: the paste board opens).
TEST_F(PopupScreensTest, ATipIsDrawnBesideItsCard)
{
    history();
    auto& popup = makeView();
    QQuickItem* item = showPopup(popup);
    ASSERT_TRUE(item);
    settings.setSkin(Skin::glass);
    const Uuid clip = store->items()[1].id;
    popup.tips()->showHelper(HelperTip::pasteBoard, clip);
    shoot("parts-helper-tip");

    const auto tipWindow = []() -> QQuickWindow* {
        for (QWindow* each : QGuiApplication::topLevelWindows())
            if (auto* quick = qobject_cast<QQuickWindow*>(each);
                quick && quick->isVisible() && quick->type() == Qt::ToolTip)
                return quick;
        return nullptr;
    };
    QQuickWindow* tip = tipWindow();
    ASSERT_TRUE(tip) << "no tip window";
    EXPECT_TRUE(QTest::qWaitForWindowExposed(tip));
    tip->grabWindow().save(screensFolder() + "/parts-helper-tip-window.png");
    // Beside the second card (two cards of 150 and their gaps from the left), level with the strip.
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    EXPECT_GT(tip->x(), origin.x() + 320);
    EXPECT_LT(tip->x(), origin.x() + 360);
    EXPECT_GT(tip->y() + tip->height() / 2, origin.y() + 100);
    EXPECT_LT(tip->y() + tip->height() / 2, origin.y() + 300);

    // Without a compositor, the window is cut to the bubble and its arrow: its corners are not drawn
    // nor clicked.
    const QRegion shape = tip->mask();
    EXPECT_TRUE(shape.contains(QPoint(tip->width() / 2, tip->height() / 2)));
    EXPECT_TRUE(shape.contains(QPoint(2, tip->height() / 2))) << "the arrow";
    for (const QPoint corner :
         {QPoint(tip->width() - 2, 1), QPoint(tip->width() - 2, tip->height() - 2), QPoint(10, 1), QPoint(2, 2)})
        EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
    QGuiApplication::primaryScreen()
        ->grabWindow(0, tip->x() - 60, tip->y() - 20, tip->width() + 80, tip->height() + 40)
        .save(screensFolder() + "/parts-helper-tip-on-screen.png");

    QQuickItem* button = nullptr;
    for (QQuickItem* each : tip->findChildren<QQuickItem*>())
        if (each->property("text").toString() == QStringLiteral("Open Paste Board"))
            button = each;
    ASSERT_TRUE(button);
    QTest::mouseClick(tip, Qt::LeftButton, {}, button->mapToScene(QPointF(4, 4)).toPoint());
    EXPECT_EQ(pasteBoardOpens, 1);
    EXPECT_FALSE(popup.tips()->helperTip());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tipWindow(); }));
}

// The popup's items go with the window that shows them, before the engine that made them: a card
// still animating its hover must not outlive that engine.
TEST_F(PopupScreensTest, ThePopupGoesWithItsWindow)
{
    history();
    auto& popup = makeView();
    const QPointer<QQuickItem> item = showPopup(popup);
    ASSERT_TRUE(item);
    QTest::mouseMove(window.get(), QPoint(12 + 75, 120));  // the first card starts shrinking
    window.reset();
    EXPECT_FALSE(item);
    QTest::qWait(200);  // past the hover animation
}

// A card dragged out quickly is not also held: the drag's own event loop outlasts the hold, and
// the press it took over does not select the card.
TEST_F(PopupScreensTest, ADragOutDoesNotSelectTheCard)
{
    history();
    auto& popup = makeView();
    ASSERT_TRUE(showPopup(popup));
    int drags = 0;
    popup.drag()->performDrag = [&](MultiDragBridge::Drag) {
        ++drags;
        QTest::qWait(700);  // past the hold of 0.45 s, as a drag's loop runs while the pointer moves
        return true;
    };
    const QPoint start(12 + 75, 120);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, start);
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(window.get(), start + QPoint(step * 5, 0), 6);
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, start + QPoint(40, 0));
    EXPECT_EQ(drags, 1);
    EXPECT_FALSE(popup.selection()->multiSelectMode());
    EXPECT_EQ(pastesAfterClosing, 0) << "nor a click";
}

// Multi-select takes the keyboard from the search field: its caret stops.
TEST_F(PopupScreensTest, MultiSelectTakesTheCaretAway)
{
    history();
    auto& popup = makeView();
    QQuickItem* item = showPopup(popup);
    ASSERT_TRUE(item);
    auto* field = item->findChild<QQuickItem*>(QStringLiteral("searchField"));
    ASSERT_TRUE(field);
    // The popup holds the keyboard as the panel makes it; the field has it as the popup opens.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }));
    popup.selection()->toggleMultiSelect();
    settle();
    EXPECT_FALSE(field->hasActiveFocus());
    EXPECT_FALSE(field->property("cursorVisible").toBool());
    popup.selection()->exitMultiSelect();
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }));
}

// A card recycled for another clip as the strip scrolls takes that clip's width at once: it does
// not resize in front of the user (nor keep the strip laying out for the animation).
TEST_F(PopupScreensTest, ARecycledCardTakesItsClipsWidthAtOnce)
{
    longHistory();
    auto& popup = makeView();
    QQuickItem* item = showPopup(popup);
    ASSERT_TRUE(item);
    auto* strip = item->findChild<QQuickItem*>(QStringLiteral("clipStrip"));
    ASSERT_TRUE(strip);
    std::set<double> widths;
    const double end = strip->property("contentWidth").toDouble() - strip->width();
    for (double x : {0.0, end, 0.0, end / 2, end, 200.0, end - 300, 0.0}) {
        strip->setProperty("contentX", x);
        for (double at = 1; at < strip->width(); at += 40) {
            int index = -1;
            QMetaObject::invokeMethod(strip, "indexAt", Q_RETURN_ARG(int, index),
                                      Q_ARG(qreal, strip->property("contentX").toDouble() + at), Q_ARG(qreal, 80.0));
            QQuickItem* cell = nullptr;
            QMetaObject::invokeMethod(strip, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, cell), Q_ARG(int, index));
            if (!cell)
                continue;
            const double tileWidth = cell->property("tileWidth").toDouble();
            widths.insert(tileWidth);
            EXPECT_EQ(cell->width(), tileWidth) << "card " << index << " at " << x;
        }
        ASSERT_TRUE(waitForSettledFrames(*window));
    }
    EXPECT_GT(widths.size(), 1u);  // cards of several widths were recycled
}

// A large picture copied while the popup shows: its card opens at the picture's width before the
// picture has been read (drawn as it first shows), and the picture arrives decoded at the card's size.
TEST_F(PopupScreensTest, ALargePictureShowsAtItsWidthBeforeItArrives)
{
    history();
    auto& popup = makeView();
    QQuickItem* item = showPopup(popup);
    ASSERT_TRUE(item);
    ASSERT_TRUE(settleView(*window));
    QImage large(3000, 2000, QImage::Format_RGB32);
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
            large.setPixel(x, y, qRgb(x * 255 / 3000, y * 255 / 2000, ((x / 40 + y / 40) % 2) * 120 + (x * y) % 13));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    large.save(&buffer, "PNG");
    ASSERT_TRUE(store->addImageData(png, std::nullopt, std::nullopt));
    const QString name = QString::fromStdString(store->items().front().content.filename());

    auto* strip = item->findChild<QQuickItem*>(QStringLiteral("clipStrip"));
    ASSERT_TRUE(strip);
    // The first card, once it draws the new picture.
    const auto card = [&]() -> std::pair<QQuickItem*, RoundedPicture*> {
        QQuickItem* cell = nullptr;
        QMetaObject::invokeMethod(strip, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, cell), Q_ARG(int, 0));
        for (QQuickItem* each : cell ? drawnItems(cell) : std::vector<QQuickItem*>())
            if (auto* picture = qobject_cast<RoundedPicture*>(each); picture && picture->source().endsWith(name))
                return {cell, picture};
        return {nullptr, nullptr};
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return card().first; }, 5000));
    // 3000 by 2000 at the card's picture height of 132.
    EXPECT_EQ(card().first->width(), 198);
    const QImage first = window->grabWindow();
    EXPECT_TRUE(first.save(screensFolder() + "/picture-as-its-card-opens.png"));

    shoot("picture-arrived");
    EXPECT_EQ(card().first->width(), 198);
    EXPECT_EQ(card().second->pictureSize(), QSize(198, 132));
}

// Once a search's cards are drawn the strip is still: nothing goes on drawing frames after the
// rows have changed (an empty highlight once slid after the first clip for seconds).
TEST_F(PopupScreensTest, TheStripIsStillOnceASearchIsDrawn)
{
    longHistory();
    auto& popup = makeView();
    QQuickItem* item = showPopup(popup);
    ASSERT_TRUE(item);
    ASSERT_TRUE(settleView(*window));
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    int frames = 0;
    QObject::connect(window.get(), &QQuickWindow::frameSwapped, window.get(), [&frames] { ++frames; });
    for (const char* query : {"anna", "", "select", "", "flour", ""}) {
        SCOPED_TRACE(query);
        popup.search()->setSearchText(QString::fromUtf8(query));
        popup.search()->finishStrip();
        ASSERT_TRUE(settleView(*window));
        // The search field's clear button fades for 120 ms; then nothing draws for good.
        EXPECT_TRUE(waitForSettledFrames(*window, 150, 1000));
        frames = 0;
        QTest::qWait(700);
        EXPECT_EQ(frames, 0);
    }
}

// Texts of megabytes among the history (10,000 lines, a data address on one line, prose): their
// cards show the opening and, while searching, the first match near the start marked.
TEST_F(PopupScreensTest, HugeTexts)
{
    history();
    const auto copy = [this](const std::string& text, const char* app) {
        store->addText(text, std::nullopt, std::nullopt, std::string(app), std::nullopt);
        scheduler.advance(90);
    };
    std::string prose = "Travel notes, spring\n\n";
    while (prose.size() < 5000000)
        prose += "The train left at dawn; by noon the hills were green and the invoice for the hotel was paid. ";
    copy(prose, "Notes");
    copy("data:image/png;base64,iVBORw0KGgo" + std::string(3000000, 'Q'), "Web Browser");
    std::string lines;
    for (int line = 1; line <= 10000; ++line)
        lines += "2024-03-" + std::to_string(10 + line % 20) + " 08:" + std::to_string(10 + line % 50) + " order "
                 + std::to_string(40000 + line) + " shipped, invoice " + std::to_string(line) + " sent\n";
    copy(lines, "Terminal");
    auto& popup = makeView();
    ASSERT_TRUE(showPopup(popup));
    settings.setSkin(Skin::glass);
    shoot("huge-texts");
    popup.search()->setSearchText(QStringLiteral("invoice"));
    shoot("huge-texts-search");
}

TEST_F(PopupScreensTest, ThePasteBoard)
{
    longHistory();
    auto& board = makeView(true);
    board.strip()->waitForPictureSizes();
    theme.follow(settings);
    PasteBoardPanel panel({.defaults = *defaults,
                           .settings = settings,
                           .helperTips = helperTips,
                           .store = *store,
                           .checkClipboard = {},
                           .makeContent =
                               [&](QQmlEngine& engine, QQuickItem* parent) {
                                   cards = std::make_unique<CardServices>(*store, thumbnails, scheduler);
                                   cards->install(engine);
                                   return Popup::makeItem(engine, board, theme, parent);
                               },
                           .mainScreen =
                               [] {
                                   return std::optional<Rect>(Rect{0, 0, 1920, 1200});
                               }});
    for (const Skin skin : {Skin::glass, Skin::picnic}) {
        settings.setSkin(skin);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.panel()));
        settle();
        EXPECT_TRUE(settleView(*panel.panel()));
        EXPECT_TRUE(waitForSettledFrames(*panel.panel()));
        EXPECT_TRUE(settleView(*panel.panel()));
        const QImage image = panel.panel()->grabWindow();
        EXPECT_EQ(image.size(), QSize(760, 320));
        EXPECT_GT(colours(image), 50);
        EXPECT_TRUE(
            image.save(screensFolder() + "/paste-board-" + QString::fromUtf8(Skins::toString(skin).data()) + ".png"));
    }
}

}
}
