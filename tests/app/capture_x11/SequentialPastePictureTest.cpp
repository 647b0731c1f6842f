#include "tests/app/SettledFrames.h"
#include "tests/app/capture/SequentialPastePanelFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

namespace morvel::testing {
namespace {

class SequentialPastePictureTest : public SequentialPastePanelFixture {
protected:
    static QImage grab(QRect area)
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage();
    }
};

// The panel in the middle of a run of three over a light window, as a user sees it; the picture goes
// to <build>/screenshots/sequential-paste.png. Then Stop is clicked.
TEST_F(SequentialPastePictureTest, RunningThenStopped)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QLabel page;
    page.setWindowFlags(Qt::FramelessWindowHint);
    page.setStyleSheet(QStringLiteral("background: #F4F5F7;"));
    page.setGeometry(screen);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    settings->setJotCorner(JotCorner::topLeft);
    runner->start(clips({QStringLiteral("Quarterly figures for the northern region, revised after the "
                                        "meeting with the regional leads on Thursday"),
                         QStringLiteral("second"), QStringLiteral("third")}),
                  false, editor);
    panel->present();
    scheduler.advance(0.41);
    QQuickWindow* window = panel->window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The entrance and the bar's step have run their course.
    ASSERT_TRUE(waitForSettledFrames(*window));
    const QRect frame = window->geometry();
    EXPECT_EQ(frame, QRect(screen.topLeft() + QPoint(10, 10), QSize(271, 93)));
    const QImage shot = grab(frame.adjusted(-10, -10, 10, 10));
    QDir().mkpath(QStringLiteral(MORVEL_SCREENSHOTS));
    shot.save(QStringLiteral(MORVEL_SCREENSHOTS "/sequential-paste.png"));

    const QPoint at(10, 10);
    // Rounded: the page shows at the corner, the panel's fill inside.
    EXPECT_EQ(shot.pixel(at), shot.pixel(0, 0));
    EXPECT_LT(qGray(shot.pixel(at + QPoint(40, 6))), 30);
    // The bar: the accent on its first third, the track after it.
    auto* bar = window->contentItem()->findChild<QQuickItem*>(QStringLiteral("bar"));
    ASSERT_TRUE(bar);
    const QPointF barTop = bar->mapToScene({0, 0});
    const int y = at.y() + static_cast<int>(barTop.y()) + 2;
    EXPECT_GT(qBlue(shot.pixel(at.x() + 16 + 20, y)), 200);
    EXPECT_LT(qBlue(shot.pixel(at.x() + 16 + 200, y)), 80);

    auto* stop = window->contentItem()->findChild<QQuickItem*>(QStringLiteral("stop"));
    ASSERT_TRUE(stop);
    ASSERT_TRUE(stop->isVisible());
    QTest::mouseClick(window, Qt::LeftButton, {},
                      stop->mapToScene(QPointF(stop->width() / 2, stop->height() / 2)).toPoint());
    EXPECT_TRUE(QTest::qWaitFor([&] { return runner->state() == SequentialPasteRunner::State::stopped(1, 3); }));
    EXPECT_FALSE(stop->isVisible());
    // The panel never took the keyboard.
    EXPECT_FALSE(window->isActive());
}

}
}
