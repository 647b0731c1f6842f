#include "app/capture/DropHintPanel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// A program's icon as themes draw them: a rounded tile with a mark, larger than the hint shows it.
QIcon programIcon()
{
    QPixmap tile(64, 64);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 64);
    fill.setColorAt(0, QColor(0x4C, 0x9A, 0xFF));
    fill.setColorAt(1, QColor(0x1F, 0x5F, 0xD6));
    painter.setBrush(fill);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(18, 16, 28, 6));
    painter.drawRect(QRectF(18, 29, 20, 6));
    painter.drawRect(QRectF(18, 42, 28, 6));
    return QIcon(tile);
}

// A window of another program under the hint: a light page with lines of grey text.
QPixmap page(QSize size)
{
    QPixmap picture(size);
    picture.fill(QColor(0xF4, 0xF5, 0xF7));
    QPainter painter(&picture);
    painter.setPen(QColor(0x9A, 0xA0, 0xA8));
    for (int y = 24; y < size.height(); y += 22)
        painter.drawText(16, y,
                         QStringLiteral("The quick brown fox jumps over the lazy dog, and the clipboard keeps it."));
    return picture;
}

QImage grab(QRect area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

bool dark(QRgb pixel) { return qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }

// The hint as a user sees it over another window, with a program's icon and without one; the
// picture goes to <build>/screenshots/drop-hint.png.
TEST(DropHintPictureTest, OverAWindow)
{
    const QRect area(0, 0, 440, 220);
    QLabel background;
    background.setWindowFlags(Qt::FramelessWindowHint);
    background.setPixmap(page(area.size()));
    background.setGeometry(area);
    background.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&background));
    const QImage before = grab(area);

    DropHintPanel withIcon;
    DropHintPanel withoutIcon;
    withIcon.show(QStringLiteral("Drop into Text Editor"), programIcon(), {20, 10});
    withoutIcon.show(QStringLiteral("Drop 3 clips here"), QIcon(), {20, 90});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(withIcon.panel()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(withoutIcon.panel()));
    const QRect first = withIcon.panel()->geometry();
    const QRect second = withoutIcon.panel()->geometry();
    EXPECT_EQ(first.topLeft(), QPoint(72, 62));
    EXPECT_EQ(second.topLeft(), QPoint(72, 142));

    QImage shot;
    QElapsedTimer waited;
    waited.start();
    do {
        QTest::qWait(20);
        shot = grab(area);
    } while (!(dark(shot.pixel(first.left() + 4, first.center().y()))
               && dark(shot.pixel(second.left() + 4, second.center().y())))
             && waited.elapsed() < 5000);
    QDir().mkpath(QStringLiteral(MORVEL_SCREENSHOTS));
    shot.save(QStringLiteral(MORVEL_SCREENSHOTS "/drop-hint.png"));

    for (const QRect& hint : {first, second}) {
        // Rounded: the page shows at the corners, the panel just inside them.
        for (const QPoint corner : {hint.topLeft(), hint.topRight(), hint.bottomLeft(), hint.bottomRight()})
            EXPECT_EQ(shot.pixel(corner), before.pixel(corner));
        EXPECT_TRUE(dark(shot.pixel(hint.left() + 4, hint.center().y())));
        EXPECT_TRUE(dark(shot.pixel(hint.right() - 4, hint.center().y())));
    }
    // The icon's blue left of its mark, 10 px in; the text's white after it.
    const QRect iconView = withIcon.panel()->findChild<QLabel*>(QStringLiteral("icon"))->geometry();
    EXPECT_EQ(iconView, QRect(10, (first.height() - 16) / 2, 16, 16));
    const QRgb icon = shot.pixel(first.topLeft() + iconView.topLeft() + QPoint(3, 8));
    EXPECT_GT(qBlue(icon), 150);
    EXPECT_LT(qRed(icon), 120);
    const auto hasText = [&](const QRect& hint, int from) {
        for (int x = hint.left() + from; x < hint.right() - 12; ++x)
            for (int y = hint.top() + 7; y < hint.bottom() - 7; ++y)
                if (qGray(shot.pixel(x, y)) > 200)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasText(first, 10 + 16 + 7));
    EXPECT_TRUE(hasText(second, 10));
}

}
}
