#include "CardsFixture.h"

#include "app/cards/faces/CardModel.h"
#include "app/cards/faces/ExcerptText.h"
#include "app/cards/faces/RoundedPicture.h"

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QToolTip>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <utility>

namespace morvel::testing {
namespace {

class TileViewTest : public CardsFixture {
protected:
    std::unique_ptr<QQuickView> show(const ClipItem& item, const QString& extra = {})
    {
        auto view = std::make_unique<QQuickView>();
        if (presenterFirst) {
            // As the application's engine may: a view with a tooltip made before the card services.
            view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
            QQmlComponent early(view->engine());
            early.setData("import QtQml\nimport Morvel.Cards\nQtObject { property QtObject made: TooltipPresenter }",
                          QUrl());
            madeEarly.reset(early.create());
            EXPECT_TRUE(madeEarly && madeEarly->property("made").value<QObject*>())
                << early.errorString().toStdString();
        }
        services->install(*view->engine());
        const QString qml = QStringLiteral("import QtQuick\nimport Morvel.Cards\n"
                                           "TileView { required property var clipValue; item: clipValue; "
                                           "width: 150; height: 160; %1 }")
                                .arg(extra);
        QQmlComponent component(view->engine());
        component.setData(qml.toUtf8(), QUrl());
        auto* card = qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{"clipValue", QVariant::fromValue(ClipValue(item))},
                                                   {"theme", QVariant::fromValue(static_cast<QObject*>(&theme))}}));
        EXPECT_TRUE(card) << component.errorString().toStdString();
        if (!card)
            return view;
        view->setContent(QUrl(), nullptr, card);
        view->resize(150, 160);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }

    bool presenterFirst = false;
    std::unique_ptr<QObject> madeEarly;
};

TEST_F(TileViewTest, AnExpandedLongTextIsLaidOutAsFarAsItIsSeen)
{
    std::string text;
    for (int i = 0; text.size() < 20000; ++i)
        text += "Line " + std::to_string(i) + " of a long text that wraps on the card.\n";
    auto view = show(textClip(text), "isExpanded: true");
    auto* full = view->rootObject()->findChild<ExcerptText*>();
    ASSERT_TRUE(full);
    full->ensureLaidOut();
    // Two screens' worth of lines, and a height estimated for the whole text.
    const int first = full->lineCount();
    EXPECT_GT(first, 5);
    EXPECT_LT(first, 60);
    EXPECT_GT(full->implicitHeight(), 400 * 14);

    // Scrolled to the end, the lines down there are laid out, and then the height is exact.
    QQuickItem* flick = nullptr;
    for (auto* item : view->rootObject()->findChildren<QQuickItem*>())
        if (item->inherits("QQuickFlickable"))
            flick = item;
    ASSERT_TRUE(flick);
    for (int round = 0; round < 20; ++round) {
        flick->setProperty("contentY", flick->property("contentHeight").toDouble() - flick->height());
        full->ensureLaidOut();
    }
    EXPECT_GT(full->lineCount(), 400);
    EXPECT_EQ(flick->property("contentHeight").toDouble(), full->implicitHeight() + 40);
    EXPECT_LE(full->viewportY() + full->height(), full->implicitHeight() + 10);
}

// A picture card decodes its picture at the size it draws it (the picture covering the card above
// its info strip), not at 1024; widened, it is decoded again to cover the wider card.
TEST_F(TileViewTest, APictureIsDecodedAtTheSizeItsCardDrawsIt)
{
    const std::string name = writePicture(1200, 800);
    auto view = show(fileClip(ClipContent::makeImage(name), ClipCategory::image));
    RoundedPicture* picture = nullptr;
    for (auto* each : view->rootObject()->findChildren<RoundedPicture*>())
        if (each->source().endsWith(QString::fromStdString(name)))
            picture = each;
    ASSERT_TRUE(picture);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture->loaded() || picture->failed(); }, 10000));
    EXPECT_EQ(picture->size(), QSizeF(150, 132));
    EXPECT_EQ(picture->pictureSize(), QSize(198, 132));

    view->rootObject()->setWidth(300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture->pictureSize() == QSize(300, 200); }, 10000))
        << picture->pictureSize().width() << "x" << picture->pictureSize().height();
    EXPECT_EQ(thumbnails.decodeCount(), 2);
}

TEST_F(TileViewTest, ATextCardShowsItsExcerptUnderTheMargin)
{
    auto view = show(textClip("Meeting notes\nBring the slides\nRoom 4"));
    auto* excerpt = view->rootObject()->findChild<ExcerptText*>();
    ASSERT_TRUE(excerpt);
    excerpt->ensureLaidOut();
    EXPECT_EQ(excerpt->lineCount(), 3);
    EXPECT_EQ(excerpt->x(), 10);
    EXPECT_EQ(excerpt->y(), 10);
    EXPECT_EQ(excerpt->width(), 130);
    EXPECT_GT(excerpt->height(), 30);
}

// A board card's text (the top-trailing corner kept for the hover buttons) uses the card's width
// below the corner; it shows the whole lines that fit the card, the last ending in an ellipsis
// where the text goes on, and no part of a line under them. A short text that fits shows whole.
TEST_F(TileViewTest, ABoardTextCardFillsItsWidthBelowTheCornerAndEndsWhereItIsCut)
{
    const std::string longText =
        "The quarterly review moved to Thursday. Bring the revised budget, the hiring plan for the platform "
        "team and the notes from the customer calls; we will go through the open questions first and leave "
        "the roadmap for the second hour, then lunch.";
    struct Case {
        const char* name;
        std::string text;
        double height;
        bool elided;
        bool fullHeight;  // cut by its height rather than at six lines
    } cases[] = {
        {"room for six lines, more text", longText, 160, true, false},
        {"room for two lines", longText, 90, true, true},
        {"a short text", "Call the dentist", 90, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = show(textClip(c.text), "reservesTopTrailing: true");
        auto* card = qobject_cast<QQuickItem*>(view->rootObject());
        card->setSize(QSizeF(220, c.height));
        auto* excerpt = card->findChild<ExcerptText*>();
        ASSERT_TRUE(excerpt);
        excerpt->ensureLaidOut();
        EXPECT_EQ(excerpt->width(), 200);
        EXPECT_EQ(excerpt->lineWidthAt(0), 200 - 56) << "beside the buttons";
        EXPECT_EQ(excerpt->lineWidthAt(30), 200) << "below them";
        EXPECT_EQ(excerpt->elided(), c.elided);
        // Whole lines only, within the face above the info strip and its bottom margin.
        const double face = c.height - 26;
        EXPECT_LE(excerpt->y() + excerpt->height(), face - 10 + 0.5);
        const double line = excerpt->implicitHeight() / excerpt->lineCount();
        EXPECT_NEAR(excerpt->height(), line * excerpt->lineCount(), 1);
        if (c.fullHeight) {
            EXPECT_GT(excerpt->y() + excerpt->height() + line, face - 10) << "room for one more line";
        } else if (c.elided) {
            EXPECT_EQ(excerpt->lineCount(), 6);
        }
    }
}

// A few lines are laid out from a prefix of a long excerpt (shaping reads the whole text given):
// they are the lines the whole text gives, whatever the text; the last, cut short, ends in an
// ellipsis.
TEST_F(TileViewTest, AFewLinesOfALongExcerptAreThoseOfTheWholeText)
{
    const QString prose = QStringLiteral("Quarterly report on shipping costs for the northern region, with totals. ");
    const auto repeated = [](const QString& piece, int times) {
        QString text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    using Weight = StyledRun::Weight;
    struct Case {
        const char* name;
        std::vector<StyledRun> runs;
    } cases[] = {
        {"prose", {{repeated(prose, 9), Weight::regular, false}}},
        {"matches marked across the lines",
         {{repeated(prose, 2), Weight::regular, false},
          {QStringLiteral("shipping costs"), Weight::semibold, true},
          {repeated(prose, 6), Weight::regular, false}}},
        {"short lines", {{repeated(QStringLiteral("Room 4\n"), 80), Weight::medium, false}}},
        {"narrow letters", {{repeated(QStringLiteral("iiii lll ii. "), 60), Weight::regular, false}}},
        {"a last line of joiners, which take no room",
         {{repeated(QStringLiteral("Room\n"), 5)
               + repeated(QStringLiteral("ab") + QString(60, QChar(0x200C)) + " ", 40),
           Weight::regular, false}}},
        {"one long word", {{repeated(QStringLiteral("abcdefghij"), 60), Weight::regular, false}}},
        {"wide letters", {{repeated(QStringLiteral("\u4F1A\u8BAE\u8BB0\u5F55 "), 120), Weight::regular, false}}},
        {"right to left, with a word left to right",
         {{repeated(QStringLiteral("\u05D3\u05D5\u05F4\u05D7 \u05DE\u05E9\u05DC\u05D5\u05D7\u05D9\u05DD Q3 "
                                   "\u0644\u0644\u0634\u062D\u0646 \u0627\u0644\u0634\u0645\u0627\u0644\u064A. "),
                    30),
           Weight::regular, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExcerptText limited;
        ExcerptText whole;
        for (ExcerptText* text : {&limited, &whole}) {
            QFont font;
            font.setPixelSize(12);
            text->setFont(font);
            text->setWidth(130);
            text->setRuns(StyledRuns(c.runs));
        }
        limited.setMaximumLineCount(6);
        limited.ensureLaidOut();
        EXPECT_EQ(limited.lineCount(), 6);
        EXPECT_TRUE(limited.elided());
        const int height = static_cast<int>(limited.implicitHeight());
        // The five lines above the one that ends in the ellipsis.
        const int fiveLines = height * 5 / 6;
        const auto painted = [height, fiveLines](ExcerptText& text) {
            text.setHeight(height);
            text.ensureLaidOut();
            QImage image(130, height, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            text.paint(&painter);
            return image.copy(0, 0, 130, fiveLines);
        };
        EXPECT_EQ(painted(limited), painted(whole));
    }
}

// A text is set from the side its first strong letter reads from: Hebrew and Arabic from the right.
TEST(ExcerptTextTest, RightToLeftTextsAreSetFromTheRight)
{
    struct Case {
        QString text;
        bool fromRight;
    } cases[] = {
        {QStringLiteral("\u05D4\u05E4\u05D2\u05D9\u05E9\u05D4 \u05E0\u05D3\u05D7\u05EA\u05D4 Q3"), true},
        {QStringLiteral("\u062A\u0645 \u0646\u0642\u0644 \u0627\u0644\u0627\u062C\u062A\u0645\u0627\u0639"), true},
        {QStringLiteral("2026: \u05D3\u05D5\u05F4\u05D7"), true},
        {QStringLiteral("Meeting moved, \u05D4\u05E4\u05D2\u05D9\u05E9\u05D4"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ExcerptText text;
        QFont font;
        font.setPixelSize(12);
        text.setFont(font);
        text.setWidth(300);
        text.setRuns(StyledRuns({{c.text, StyledRun::Weight::regular, false}}));
        text.ensureLaidOut();
        const QRectF line = text.lineRect(0);
        ASSERT_GT(line.width(), 10);
        ASSERT_LT(line.width(), 250);
        if (c.fromRight)
            EXPECT_NEAR(line.right(), 300, 1);
        else
            EXPECT_NEAR(line.left(), 0, 1);
    }
}

// Cards share their laid-out excerpts: a text that takes the lines another laid out shows what its
// own layout would, and texts that differ in anything that moves a line (the runs, a match, the
// width, the corner, the height, the font) or in the marker's colour keep layouts of their own.
TEST(ExcerptTextTest, AnExcerptTakenFromTheSharedLayoutsIsTheOneItsOwnLayoutWouldBe)
{
    const QString prose = QStringLiteral("Quarterly report on shipping costs for the northern region, with totals. ");
    const QString hebrew = QStringLiteral("\u05D4\u05E4\u05D2\u05D9\u05E9\u05D4 \u05E0\u05D3\u05D7\u05EA\u05D4 "
                                          "\u05DC\u05D9\u05D5\u05DD \u05D7\u05DE\u05D9\u05E9\u05D9 ");
    using Weight = StyledRun::Weight;
    const std::vector<StyledRun> plain = {{prose.repeated(6), Weight::regular, false}};
    const std::vector<StyledRun> marked = {{prose, Weight::regular, false},
                                           {QStringLiteral("shipping costs"), Weight::semibold, true},
                                           {prose.repeated(5), Weight::regular, false}};
    struct Case {
        const char* name;
        std::vector<StyledRun> runs;
        double width = 130;
        QSizeF corner;
        double maximumHeight = 0;
        int pixelSize = 12;
        QColor marker = Qt::yellow;
    } cases[] = {
        {"prose cut short", plain},
        {"narrower", plain, 120},
        {"beside a corner", plain, 130, QSizeF(56, 30)},
        {"two lines high", plain, 130, {}, 30},
        {"a larger font", plain, 130, {}, 0, 13},
        {"a match marked", marked},
        {"a match on another marker", marked, 130, {}, 0, 12, Qt::cyan},
        {"a short text", {{QStringLiteral("Call the dentist"), Weight::medium, false}}},
        {"right to left, cut short beside a corner",
         {{hebrew.repeated(10), Weight::regular, false}},
         200,
         QSizeF(56, 30)},
    };
    const auto make = [](const Case& c, std::shared_ptr<ExcerptLayouts> shared) {
        auto text = std::make_unique<ExcerptText>();
        text->setSharedLayouts(std::move(shared));
        QFont font;
        font.setPixelSize(c.pixelSize);
        text->setFont(font);
        text->setMarkerColor(c.marker);
        text->setWidth(c.width);
        text->setReservedCorner(c.corner);
        text->setMaximumHeight(c.maximumHeight);
        text->setMaximumLineCount(6);
        text->setRuns(StyledRuns(c.runs));
        text->ensureLaidOut();
        text->setHeight(text->implicitHeight());
        return text;
    };
    const auto painted = [](ExcerptText& text) {
        QImage image(static_cast<int>(text.width()), static_cast<int>(text.height()),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        text.paint(&painter);
        return image;
    };
    const auto shared = std::make_shared<ExcerptLayouts>();
    std::vector<std::unique_ptr<ExcerptText>> first;
    for (const auto& c : cases)
        first.push_back(make(c, shared));
    EXPECT_EQ(shared->size(), std::size(cases)) << "a layout each";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto taken = make(c, shared);
        const auto own = make(c, nullptr);
        ASSERT_EQ(taken->lineCount(), own->lineCount());
        EXPECT_EQ(taken->elided(), own->elided());
        EXPECT_EQ(taken->implicitHeight(), own->implicitHeight());
        for (int i = 0; i < own->lineCount(); ++i)
            EXPECT_EQ(taken->lineRect(i), own->lineRect(i)) << "line " << i;
        EXPECT_EQ(painted(*taken), painted(*own));
    }
    EXPECT_EQ(shared->size(), std::size(cases)) << "the second of each was taken, not laid out again";
}

// A corner kept free at the top for the board's hover buttons (56 wide, 30 high) is on the text's
// trailing side: beside it the lines of a left-to-right text end short of the right edge, and
// those below reach it. A right-to-left text starts every line at the right edge, the last line of
// a text cut short too (its ellipsis on its left), and beside the corner, on the left, its lines
// end short (set 56 in from the right, a short text read as centred).
TEST(ExcerptTextTest, TheReservedCornerIsOnTheTextsTrailingSide)
{
    const QString hebrew = QStringLiteral("\u05D4\u05E4\u05D2\u05D9\u05E9\u05D4 \u05E0\u05D3\u05D7\u05EA\u05D4 "
                                          "\u05DC\u05D9\u05D5\u05DD \u05D7\u05DE\u05D9\u05E9\u05D9 ");
    const QString arabic =
        QStringLiteral("\u062A\u0645 \u0646\u0642\u0644 \u0627\u0644\u0627\u062C\u062A\u0645\u0627\u0639 "
                       "\u0625\u0644\u0649 \u064A\u0648\u0645 ");
    const QString english = QStringLiteral("Meeting moved to Thursday. ");
    struct Case {
        const char* name;
        QString text;
        QSizeF corner;
        bool elided;
    } cases[] = {
        {"Hebrew, two lines beside the corner", hebrew.repeated(2), QSizeF(56, 30), false},
        {"Hebrew, cut short beside the corner", hebrew.repeated(10), QSizeF(56, 30), true},
        {"Arabic, cut short beside the corner", arabic.repeated(10), QSizeF(56, 30), true},
        {"Arabic, cut short", arabic.repeated(10), QSizeF(), true},
        {"English, cut short beside the corner", english.repeated(10), QSizeF(56, 30), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExcerptText excerpt;
        QFont font;
        font.setPixelSize(12);
        excerpt.setFont(font);
        excerpt.setWidth(200);
        excerpt.setReservedCorner(c.corner);
        excerpt.setMaximumLineCount(6);
        excerpt.setRuns(StyledRuns({{c.text, StyledRun::Weight::regular, false}}));
        excerpt.ensureLaidOut();
        ASSERT_GE(excerpt.lineCount(), 2);
        EXPECT_EQ(excerpt.elided(), c.elided);
        const double edge = 200 - c.corner.width();
        bool reachesTheEdge = false;
        for (int i = 0; i < excerpt.lineCount(); ++i) {
            const QRectF line = excerpt.lineRect(i);
            SCOPED_TRACE(i);
            if (c.text.isRightToLeft()) {
                EXPECT_NEAR(line.right(), 200, 1);
                EXPECT_GE(line.left(), (line.top() < c.corner.height() ? c.corner.width() : 0) - 0.5);
            } else {
                EXPECT_NEAR(line.left(), 0, 1);
                EXPECT_LE(line.right(), (line.top() < c.corner.height() ? edge : 200) + 0.5);
                reachesTheEdge |= line.right() > edge;
            }
        }
        if (!c.text.isRightToLeft()) {
            EXPECT_TRUE(reachesTheEdge) << "the lines below the corner have the whole width";
        }
    }
}

// The info strip's type pill is always whole, beside a long text's word count and a date; the age
// gives way (a date first by its time of day) and never reaches under the pill.
TEST_F(TileViewTest, TheInfoStripKeepsTheWholePill)
{
    std::string prose;
    while (prose.size() < 70000)
        prose += "The train left at dawn; by noon the hills were green. ";
    struct Case {
        std::string text;
        double age;  // seconds
    };
    for (const auto& [text, age] :
         {Case{prose, 240}, Case{"Call Anna back", 240}, Case{"Call Anna back", 3 * 86400}, Case{prose, 3 * 86400}}) {
        ClipItem clip = textClip(text);
        clip.timestamp = scheduler.clock().now() - age;
        auto view = show(clip);
        auto* ageText = view->rootObject()->findChild<QQuickItem*>("cardAge");
        auto* pillItem = view->rootObject()->findChild<QQuickItem*>("typePill");
        ASSERT_TRUE(ageText && pillItem && !pillItem->childItems().isEmpty());
        QQuickItem* label = pillItem->childItems().front();
        const QString shown = ageText->property("text").toString();
        SCOPED_TRACE(shown.toStdString() + " / " + label->property("text").toString().toStdString());
        EXPECT_TRUE(pillItem->isVisible());
        EXPECT_FALSE(label->property("truncated").toBool());
        EXPECT_LE(pillItem->mapToItem(view->rootObject(), QPointF(pillItem->width(), 0)).x(), 150 - 8);
        EXPECT_LE(ageText->mapToItem(pillItem, QPointF(ageText->width(), 0)).x(), 0);
        auto* card = view->rootObject()->property("cardModel").value<CardModel*>();
        ASSERT_TRUE(card);
        if (age < 86400) {
            EXPECT_EQ(shown, card->relativeTime());
        } else {
            // The date and time when they fit, else the date alone (elided only when that too is wide).
            EXPECT_TRUE(shown == card->relativeTime() || shown == card->relativeDay());
            if (ageText->property("truncated").toBool()) {
                EXPECT_EQ(shown, card->relativeDay());
            }
            EXPECT_NE(card->relativeDay(), card->relativeTime());
        }
    }
}

}
}

namespace morvel::testing {
namespace {

// A rest on a card shows its tooltip, also when the engine made the tooltips' presenter before the
// card services were installed on it (the application's did, and no card ever showed one).
TEST_F(TileViewTest, ARestOnACardShowsItsTooltip)
{
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "presenter made first" : "services installed first");
        presenterFirst = early;
        auto view = show(textClip("Hello"));
        QTest::mouseMove(view.get(), QPoint(70, 60));
        QTest::mouseMove(view.get(), QPoint(75, 65));
        QCoreApplication::processEvents();
        scheduler.advance(0.5);
        EXPECT_FALSE(QToolTip::isVisible()) << "not before the rest is long enough";
        scheduler.advance(0.3);
        QCoreApplication::processEvents();
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), QStringLiteral("Click to paste"));
        QToolTip::hideText();
    }
}

TEST_F(TileViewTest, CardTipsAndHelperTipsInTheirOwnWindows)
{
    auto view = show(textClip("Hello"), "tip: \"basics\"; helper: ({ kind: \"pin\", actionTitle: \"Pin to Work\" })");
    QCoreApplication::processEvents();
    std::vector<std::string> titles;
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (!window->flags().testFlag(Qt::ToolTip))
            continue;
        const QVariant texts = window->property("texts");
        titles.push_back(texts.toMap().value("title").toString().toStdString() + " / "
                         + texts.toMap().value("actionTitle").toString().toStdString());
        EXPECT_TRUE(window->isVisible());
        EXPECT_GE(window->x(), view->x() + 150);  // beside the card, on its trailing side
    }
    std::sort(titles.begin(), titles.end());
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], "Click a card to paste it / ");
    EXPECT_EQ(titles[1].substr(titles[1].size() - 11), "Pin to Work");
}

}
}
