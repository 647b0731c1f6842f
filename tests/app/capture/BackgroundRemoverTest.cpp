/*
 * Checks that a dark mark on a light background is cut out as black on transparent, cropped to the
 * mark with a 4-pixel margin, and that unsuitable pictures give no result. Small helpers draw the
 * pictures, and two shared checks, expectMargin and expectBlack, scan the cut-out's pixels. The
 * synchronous function is tested for its picture, and the asynchronous one for calling back
 * exactly once, later and on the main thread.
 */
#include "app/capture/BackgroundRemover.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace morvel {
namespace {

QImage paper(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

QImage withRect(QImage image, QRect rect, QColor colour)
{
    // The temporary painter is destroyed at the end of this statement, so the drawing is finished
    // before the image is returned.
    QPainter(&image).fillRect(rect, colour);
    return image;
}

// Two crossing pen strokes from (40, 30) to (120, 70), drawn without smoothing.
QImage strokes()
{
    QImage image = paper({200, 120}, Qt::white);
    QPainter painter(&image);
    // Without smoothing the box is exact: columns 40 to 120 are 81 pixels and rows 30 to 70 are
    // 41. With 4 pixels on each side that gives the 89 x 49 expected in the tests.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(40, 30, 120, 70);
    painter.drawLine(40, 70, 120, 30);
    return image;
}

// Ink on cream paper with a faint grain and a pale blue rule, drawn smooth as a pen would.
QImage signature()
{
    QImage image = paper({900, 360}, QColor(0xF4, 0xEF, 0xE2));
    for (int y = 0; y < image.height(); ++y) {
        // A row can be treated as QRgb values because paper() makes a 32-bit image by default.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The grain is computed, not random, so each run sees the same picture. It ranges from
            // -6 to 6: at (0, 0) it is -6, and at (1, 0) 7919 % 13 is 2, which gives -4. The
            // paper's channels lie between 226 and 244, so the sums stay between 220 and 250 and
            // cannot overflow a byte.
            const int grain = int((x * 7919u + y * 104729u) % 13) - 6;
            row[x] = qRgb(qRed(row[x]) + grain, qGreen(row[x]) + grain, qBlue(row[x]) + grain);
        }
    }
    // Painting starts after the grain is in place, so the rule and the ink lie on top of it.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xB8, 0xC8, 0xDA), 2));
    painter.drawLine(40, 260, 860, 260);
    QPainterPath ink(QPointF(120, 230));
    ink.cubicTo(150, 80, 210, 70, 220, 150);
    ink.cubicTo(230, 240, 180, 260, 260, 200);
    ink.cubicTo(320, 150, 330, 120, 350, 190);
    ink.cubicTo(370, 250, 420, 120, 460, 170);
    ink.cubicTo(500, 220, 540, 110, 580, 180);
    ink.cubicTo(620, 240, 700, 150, 760, 130);
    // Starts a second, separate stroke under the name, which runs close to the pale rule.
    ink.moveTo(300, 280);
    ink.cubicTo(450, 250, 600, 300, 740, 262);
    painter.setPen(QPen(QColor(0x1B, 0x2A, 0x5A), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(ink);
    return image;
}

// A pixel counts as a mark from about a tenth of full opacity, so fainter smoothing may reach into
// the margin.
bool counts(QRgb pixel) { return qAlpha(pixel) >= 25; }

// The marks reach exactly 4 pixels in from each edge of the cut-out, unless the picture's own edge
// came first (`clamped` names those sides: l, t, r, b).
void expectMargin(const QImage& cutout, const std::string& clamped = {})
{
    // Tells whether a whole row, or a whole column, contains at least one mark.
    const auto line = [&](bool row, int at) {
        const int length = row ? cutout.width() : cutout.height();
        for (int i = 0; i < length; ++i)
            if (counts(row ? cutout.pixel(i, at) : cutout.pixel(at, i)))
                return true;
        return false;
    };
    // Walks inwards from the outermost line: the lines before the margin's end must be clear and
    // the next must hold a mark. For the right side of a cut-out 89 wide, columns 88 to 85 are
    // clear and 84 is marked. On a clamped side the loop does not run, and the mark must touch the
    // edge itself.
    const auto side = [&](char name, bool row, int outer, int step) {
        const int first = clamped.find(name) != std::string::npos ? outer : outer + 4 * step;
        for (int at = outer; at != first; at += step)
            EXPECT_FALSE(line(row, at)) << name << " margin at " << at;
        EXPECT_TRUE(line(row, first)) << name << " mark at " << first;
    };
    side('l', false, 0, 1);
    side('r', false, cutout.width() - 1, -1);
    side('t', true, 0, 1);
    side('b', true, cutout.height() - 1, -1);
}

void expectBlack(const QImage& cutout)
{
    // A failed assertion in a helper leaves the helper only; the calling test goes on.
    ASSERT_TRUE(cutout.hasAlphaChannel());
    EXPECT_EQ(cutout.devicePixelRatio(), 1.0);
    for (int y = 0; y < cutout.height(); ++y)
        for (int x = 0; x < cutout.width(); ++x)
            if (qPremultiply(cutout.pixel(x, y)) & 0x00FFFFFFu) {
                // Premultiplying drops the colour of fully transparent pixels, which cannot be
                // seen. The first coloured pixel ends the check, so a bad picture does not report
                // thousands of failures.
                FAIL() << "colour at " << x << ", " << y;
            }
}

TEST(BackgroundRemoverTest, KeyOut)
{
    QImage doubled = withRect(paper({200, 100}, Qt::white), {90, 40, 20, 20}, Qt::black);
    // The ratio is set after drawing, so the square is 20 real pixels wide and the cut-out is 20 +
    // 8 = 28.
    doubled.setDevicePixelRatio(2);
    struct Case {
        const char* what;
        QImage picture;
        // No size means that no cut-out is expected.
        std::optional<QSize> size;
        QPoint ink;    // opaque in the cut-out
        QPoint clear;  // transparent in the cut-out
        // A margin is added only where the picture has room: the bar of 10 x 60 touches the left,
        // top and bottom edges, so its cut-out is 10 + 4 = 14 wide and 60 high.
        std::string clamped;
    } cases[] = {
        {"strokes on white: their box and 4 px", strokes(), QSize(89, 49), {4, 4}, {44, 2}, {}},
        {"a red logo becomes black",
         withRect(paper({160, 100}, Qt::white, QImage::Format_ARGB32), {50, 20, 60, 40}, Qt::red),
         QSize(68, 48),
         {34, 24},
         {1, 1},
         {}},
        {"grey marks on grey paper",
         withRect(paper({80, 60}, QColor(230, 230, 230), QImage::Format_Grayscale8), {30, 20, 10, 10},
                  QColor(40, 40, 40)),
         QSize(18, 18),
         {9, 9},
         {0, 0},
         {}},
        {"a mark at the edge: the margin is clamped",
         withRect(paper({100, 60}, Qt::white), {0, 0, 10, 60}, Qt::black),
         QSize(14, 60),
         {0, 0},
         {12, 30},
         "ltb"},
        {"a doubled picture: pixels, not points", doubled, QSize(28, 28), {4, 4}, {2, 2}, {}},
        {"dark", withRect(paper({100, 60}, QColor(40, 40, 40)), {10, 10, 20, 20}, Qt::white), std::nullopt, {}, {}, {}},
        {"plain white", paper({100, 60}, Qt::white), std::nullopt, {}, {}, {}},
        {"transparent: black, so dark",
         paper({100, 60}, Qt::transparent, QImage::Format_ARGB32),
         std::nullopt,
         {},
         {},
         {}},
        {"empty", QImage(), std::nullopt, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cutout = BackgroundRemover::keyOutLightBackground(c.picture);
        ASSERT_EQ(cutout.has_value(), c.size.has_value());
        if (!cutout)
            continue;
        EXPECT_EQ(cutout->size(), *c.size);
        expectBlack(*cutout);
        expectMargin(*cutout, c.clamped);
        // The ink must be fully opaque and the clear point fully transparent, with no tolerance.
        EXPECT_EQ(qAlpha(cutout->pixel(c.ink)), 255);
        EXPECT_EQ(qAlpha(cutout->pixel(c.clear)), 0);
    }
}

TEST(BackgroundRemoverTest, CompletesOnceLaterOnTheMainThread)
{
    struct Case {
        const char* what;
        QImage picture;
        std::optional<QSize> size;
    } cases[] = {
        {"a cut-out", strokes(), QSize(89, 49)},
        {"dark", paper({40, 40}, Qt::black), std::nullopt},
        {"no picture", QImage(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        bool onMain = false;
        std::optional<QImage> result;
        // The callback writes to local variables by reference, so the loop body has to outlast it;
        // that is why it waits below.
        BackgroundRemover::removeBackground(c.picture, [&](std::optional<QImage> cutout) {
            ++calls;
            onMain = QThread::currentThread() == qApp->thread();
            result = std::move(cutout);
        });
        // This holds for the refused pictures too: they must not call back from within the call.
        EXPECT_EQ(calls, 0) << "not before removeBackground returns";
        // The deadline turns a callback that never comes into a failure after ten seconds, not a
        // hang.
        const QDeadlineTimer deadline(10'000);
        while (calls == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Whatever else was queued has run by now.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(onMain);
        ASSERT_EQ(result.has_value(), c.size.has_value());
        if (result) {
            EXPECT_EQ(result->size(), *c.size);
        }
    }
}

TEST(BackgroundRemoverTest, SignatureOnPaper)
{
    const QImage picture = signature();
    const auto cutout = BackgroundRemover::keyOutLightBackground(picture);
    ASSERT_TRUE(cutout);
    expectBlack(*cutout);
    expectMargin(*cutout);
    // Cropped to the ink (about 645 x 215 pixels): the grain and the rule, 820 pixels long, left no mark.
    EXPECT_LT(cutout->width(), 700);
    // The limits leave room for the ink and its margin, but a surviving rule would make the
    // cut-out wider than 700.
    EXPECT_LT(cutout->height(), 260);
    EXPECT_EQ(qAlpha(cutout->pixel(4, 4)), 0);
    int solid = 0;
    for (int y = 0; y < cutout->height(); ++y)
        for (int x = 0; x < cutout->width(); ++x)
            solid += qAlpha(cutout->pixel(x, y)) == 255;
    // Guards against a cut-out of the right size whose ink is merely faint.
    EXPECT_GT(solid, 2000);
#ifdef MORVEL_SCREENSHOTS
    // Built only when MORVEL_SCREENSHOTS names a folder; the pictures are for looking at, and
    // saving them does not affect the result.
    QDir().mkpath(QStringLiteral(MORVEL_SCREENSHOTS));
    picture.save(QStringLiteral(MORVEL_SCREENSHOTS "/signature-source.png"));
    cutout->save(QStringLiteral(MORVEL_SCREENSHOTS "/signature-cutout.png"));
#endif
}

}
}
