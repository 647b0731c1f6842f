/*
 * Exercises the notice's life on a manual clock: it is shown, then leaves through a timeout or an
 * answer, and its window is ordered out a little later. The fixture stands in for the rest of the
 * program, recording which answers reach the callbacks and handing out screen ids. Leaving has two
 * stages, so the tests check timeoutPending() for the first and isUp() for the second, with
 * orderOutDelay between them.
 */
#include "app/hover/StrandedNotice.h"
#include "platform/testing/ManualScheduler.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QStringList>
#include <gtest/gtest.h>

namespace morvel {
namespace {

struct Fixture {
    ManualScheduler scheduler{1000};
    QQmlEngine engine;
    QStringList used;
    int everyScreen = 0;
    int idsGiven = 0;
    // Declared last and so destroyed first: its callbacks capture the fixture, and it uses the
    // scheduler and the engine.
    std::unique_ptr<StrandedNotice> notice;

    Fixture()
    {
        StrandedNoticeServices services{.scheduler = scheduler};
        services.engine = [this]() -> QQmlEngine& { return engine; };
        services.pointer = [] { return QGuiApplication::primaryScreen()->geometry().center(); };
        // A new id at each ask: the one kept is the one the notice appeared with.
        services.screenId = [this](const QScreen&) { return QStringLiteral("screen-%1").arg(++idsGiven); };
        services.useScreen = [this](const QString& id) { used << id; };
        services.useEvery = [this] { ++everyScreen; };
        notice = std::make_unique<StrandedNotice>(std::move(services));
    }

    // Finds a button by its QML object name, null if there is none. It goes through window(), so
    // the notice must have been shown first.
    QQuickItem* button(const char* name) const { return notice->window()->findChild<QQuickItem*>(QLatin1String(name)); }
};

TEST(StrandedNoticeTest, HangsFromTheTopOfTheScreenWithoutTakingFocus)
{
    Fixture f;
    f.notice->showStranded();
    ASSERT_TRUE(f.notice->window());
    EXPECT_TRUE(f.notice->isUp());
    const Qt::WindowFlags flags = f.notice->window()->flags();
    EXPECT_TRUE(flags.testFlag(Qt::X11BypassWindowManagerHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_NE(QGuiApplication::focusWindow(), f.notice->window());

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect resting = f.notice->restingFrame();
    EXPECT_EQ(resting.width(), 440);
    EXPECT_EQ(resting.top(), screen.top());
    // One pixel of slack, because the centre of an odd width is rounded to a whole pixel.
    EXPECT_LE(std::abs(resting.center().x() - screen.center().x()), 1);
    EXPECT_GE(f.notice->topInset(), StrandedNotice::statusBarThickness);
    // The text starts below the top strip; the buttons end 14 pt above the bottom.
    ASSERT_TRUE(f.button("useThis") && f.button("notNow"));
    // The button's own origin mapped to the scene is its top left corner within the window, so
    // adding its height or width gives the bottom or right edge.
    const QPointF useThis = f.button("useThis")->mapToScene(QPointF());
    EXPECT_GT(useThis.y(), f.notice->topInset() + 10);
    EXPECT_NEAR(useThis.y() + f.button("useThis")->height() + 14, resting.height(), 1);
    // The right edge of the last button belongs at 440 - 18 = 422.
    EXPECT_NEAR(f.button("notNow")->mapToScene(QPointF()).x() + f.button("notNow")->width(), 440 - 18, 1);
}

TEST(StrandedNoticeTest, GoesAfterTwentySecondsUnlessShownAgain)
{
    Fixture f;
    f.notice->showStranded();
    f.scheduler.advance(15);
    f.notice->showStranded();  // the timeout starts again
    // Now 30 seconds after the first showing but only 15 after the second. Had the first timeout
    // survived, the notice would have gone at 20.
    f.scheduler.advance(15);
    EXPECT_TRUE(f.notice->isUp());
    EXPECT_TRUE(f.notice->timeoutPending());
    // Twenty seconds after the second showing the timeout fires, which only starts the departure;
    // isUp() turns false once orderOutDelay has passed as well.
    f.scheduler.advance(5);
    EXPECT_FALSE(f.notice->timeoutPending());
    f.scheduler.advance(StrandedNotice::orderOutDelay);
    EXPECT_FALSE(f.notice->isUp());
    // Timing out is not an answer: neither callback may run.
    EXPECT_TRUE(f.used.isEmpty());
    EXPECT_EQ(f.everyScreen, 0);
}

// A dismissal orders the panel out after its fade; a notice shown within that time stays up.
TEST(StrandedNoticeTest, ShowingDuringTheFadeOutKeepsTheNewNotice)
{
    Fixture f;
    f.notice->showStranded();
    f.notice->notNow();
    // This has to be shorter than orderOutDelay, so that the order-out from notNow() is still
    // pending when the notice is shown again.
    f.scheduler.advance(0.1);
    f.notice->showStranded();
    // Long enough to pass the moment of the old order-out, yet far below the new twenty-second
    // timeout.
    f.scheduler.advance(1);
    EXPECT_TRUE(f.notice->isUp());
    EXPECT_TRUE(f.notice->timeoutPending());
}

// The fixture numbers its ids by each ask, so "screen-1" shows that the id was taken once, on
// showing. Asking again at the press would hand over "screen-2".
TEST(StrandedNoticeTest, ButtonsAnswerForTheScreenTheNoticeAppearedOn)
{
    struct Case {
        const char* button;
        QStringList used;
        int everyScreen;
    } cases[] = {
        {"useThis", {"screen-1"}, 0},
        {"useEvery", {}, 1},
        {"notNow", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Fixture f;
        f.notice->showStranded();
        ASSERT_TRUE(f.button(c.button));
        // The table's names serve twice, as the button's object name and as the notice's invokable
        // method. The method is called directly, so this covers the answer and not the click.
        QMetaObject::invokeMethod(f.notice.get(), c.button);
        EXPECT_EQ(f.used, c.used);
        EXPECT_EQ(f.everyScreen, c.everyScreen);
        // An answer cancels the timeout at once, while the panel itself still waits for
        // orderOutDelay.
        EXPECT_FALSE(f.notice->timeoutPending());
        f.scheduler.advance(StrandedNotice::orderOutDelay);
        EXPECT_FALSE(f.notice->isUp());
    }
}

}
}
