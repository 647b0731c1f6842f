/*
 * Checks which skins bring their own toolbar icons and how those icons are made. Icons are asked
 * for by skin and kind through toolbarIcon, or straight from the sets behind it, and compared by
 * cacheKey, size or pixels. Synthetic images test the normalising step, and a comma-decimal locale
 * tests the SVG text. The first test also saves a contact sheet under card-gallery in the working
 * directory.
 */
#include "app/cards/theme/ToolbarIcons.h"

#include <QDir>
#include <QPainter>
#include <QRegularExpression>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(ToolbarIconsTest, EachSkinHasItsSetAndTheOthersNone)
{
    for (const char* kind : {"library", "settings", "help", "multiSelect"}) {
        SCOPED_TRACE(kind);
        for (const char* skin : {"glass", "dark", "light", "corkBoard"})
            EXPECT_FALSE(toolbarIcon(skin, kind));
        for (const char* skin : {"cuttingBoard", "picnic", "blueprint"}) {
            const auto icon = toolbarIcon(skin, kind);
            ASSERT_TRUE(icon) << skin;
            EXPECT_FALSE(icon->isNull());
        }
    }
    // A skin with a set still gives nothing for a kind outside it.
    EXPECT_FALSE(toolbarIcon("picnic", "trash"));
    // Made once: the same picture on every request, also after asking for another skin.
    EXPECT_EQ(PicnicIcons::gear()->cacheKey(), toolbarIcon("picnic", "settings")->cacheKey());
    EXPECT_EQ(CuttingBoardIcons::folder()->size(), QSize(64, 64));

    // A sheet of every set for a person to look at.
    QImage sheet(4 * 72 + 8, 3 * 72 + 8, QImage::Format_ARGB32_Premultiplied);
    // The sheet measures 296 by 224: four columns and three rows of 72-pixel cells, each holding a
    // 64-pixel icon, with 8 pixels around them.
    sheet.fill(QColor(40, 40, 48));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    int row = 0;
    for (const char* skin : {"cuttingBoard", "picnic", "blueprint"}) {
        int column = 0;
        for (const char* kind : {"library", "settings", "help", "multiSelect"})
            painter.drawImage(QRectF(8 + 72 * column++, 8 + 72 * row, 64, 64), *toolbarIcon(skin, kind));
        ++row;
    }
    painter.end();
    QDir().mkpath("card-gallery");
    sheet.save("card-gallery/toolbar-icons.png");
}

TEST(ToolbarIconsTest, NormalisingCentresTheDrawingAtAFixedShare)
{
    QImage rendering(128, 120, QImage::Format_ARGB32_Premultiplied);
    rendering.fill(Qt::transparent);
    QPainter painter(&rendering);
    painter.fillRect(QRect(10, 30, 30, 24), Qt::red);  // a small, off-centre drawing
    painter.end();
    const auto normal = PicnicIcons::normalised(rendering);
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->size(), QSize(128, 128));
    QRect box;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (qAlpha(normal->pixel(x, y)) > 15)
                box |= QRect(x, y, 1, 1);
    // The square root of width times height measures size whatever the shape, and 106.24 is 83 %
    // of 128. The 30 by 24 drawing measures about 26.8, so it grows about 3.96 times, to roughly
    // 119 by 95.
    EXPECT_NEAR(std::sqrt(double(box.width()) * box.height()), 106.24, 1.5);
    // The middle of pixels 0 to 127 is 63.5, which QRect's whole-number centre can miss by a half.
    EXPECT_NEAR(box.center().x(), 63.5, 1);
    EXPECT_NEAR(box.center().y(), 63.5, 1);

    QImage empty(20, 20, QImage::Format_ARGB32_Premultiplied);
    empty.fill(QColor(0, 0, 0, 10));  // nothing above the threshold
    EXPECT_FALSE(PicnicIcons::normalised(empty));
}

TEST(ToolbarIconsTest, GeneratedDrawingsWriteNumbersTheCWayInAnyLocale)
{
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because the next setlocale call may overwrite the string it points to.
    const std::string saved = before ? before : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    const QByteArray gear = CuttingBoardIcons::svg("gear");
    const QByteArray picnic = PicnicIcons::svg("gear");
    std::setlocale(LC_NUMERIC, saved.c_str());
    // A decimal comma such as "1,5" matches, but so would coordinates parted by a bare comma.
    const QRegularExpression comma(QStringLiteral("\\d,\\d"));
    EXPECT_FALSE(QString::fromUtf8(gear).contains(comma));
    EXPECT_FALSE(QString::fromUtf8(picnic).contains(comma));
    // Without a fraction in the drawing the comma checks would prove nothing.
    EXPECT_TRUE(gear.contains('.'));
}

TEST(ToolbarIconsTest, PhosphorIconsByWholePointSizeAsTemplates)
{
    using Icon = PhosphorIcons::Icon;
    const auto a = PhosphorIcons::image(Icon::gear, 20);
    const auto b = PhosphorIcons::image(Icon::gear, 20.2);
    // 20.9 shares the image of 20, so the size is cut down, not rounded.
    const auto c = PhosphorIcons::image(Icon::gear, 20.9);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->cacheKey(), b->cacheKey());
    EXPECT_EQ(a->cacheKey(), c->cacheKey());
    EXPECT_EQ(std::max(a->width(), a->height()), 40);
    // Ten points still gives 40 pixels, not the 20 that doubling would give.
    EXPECT_EQ(std::max(PhosphorIcons::image(Icon::lifebuoy, 10)->width(), 0), 40);
    EXPECT_EQ(PhosphorIcons::image(Icon::cursorClick, 24)->width(), 48);
    // A template: only black ink, shaped by its alpha.
    bool ink = false;
    for (int y = 0; y < a->height(); ++y)
        for (int x = 0; x < a->width(); ++x) {
            const QRgb p = a->pixel(x, y);
            if (qAlpha(p) > 0) {
                ink = true;
                // No channel is below zero, so a zero sum means that red, green and blue are each
                // zero.
                EXPECT_EQ(qRed(p) + qGreen(p) + qBlue(p), 0);
            }
        }
    EXPECT_TRUE(ink);
    EXPECT_EQ(PhosphorIcons::fromString("notePencil"), Icon::notePencil);
    EXPECT_FALSE(PhosphorIcons::fromString("Gear"));
    EXPECT_FALSE(PhosphorIcons::image(Icon::gear, std::nan("")));
}

}
}
