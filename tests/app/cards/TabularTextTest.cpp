#include "app/cards/theme/Fonts.h"
#include "app/cards/faces/TabularText.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace morvel {
namespace {

QFont interfaceFont()
{
    QFont font(QString::fromLatin1(Fonts::ui));
    font.setPixelSize(22);
    return font;
}

// Numbers of as many digits are as wide, whichever digits (the face's own "1" is narrower than
// its "0"), and the text around them keeps its own widths.
TEST(TabularTextTest, DigitsTakeOneWidthSoNumbersLineUp)
{
    const QFont font = interfaceFont();
    const QFontMetricsF metrics(font);
    ASSERT_LT(metrics.horizontalAdvance(QLatin1Char('1')), metrics.horizontalAdvance(QLatin1Char('0')))
        << "a face with tabular digits needs no help";
    struct Case {
        const char* a;
        const char* b;
    } cases[] = {
        {"11:11", "00:48"},   {"1111 words", "8080 words"},       {"Today at 11:11", "Today at 20:09"},
        {"1.1 MB", "9.0 MB"}, {"1111\u00D7111", "4032\u00D7302"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        const auto a = TabularText::layout(QString::fromUtf8(c.a), font);
        const auto b = TabularText::layout(QString::fromUtf8(c.b), font);
        EXPECT_NEAR(a.width, b.width, 0.01);
        EXPECT_GT(metrics.horizontalAdvance(QString::fromUtf8(c.b)), metrics.horizontalAdvance(QString::fromUtf8(c.a)));
    }
    // A word with no digit is one piece at its own width.
    const auto word = TabularText::layout(QStringLiteral("Yesterday"), font);
    ASSERT_EQ(word.pieces.size(), 1u);
    EXPECT_NEAR(word.width, metrics.horizontalAdvance(QStringLiteral("Yesterday")), 0.01);
}

// Too wide, the line ends in an ellipsis within the width; a right-to-left text is left whole for
// the shaper to order.
TEST(TabularTextTest, ElidesWithinTheWidthAndLeavesRightToLeftTextWhole)
{
    const QFont font = interfaceFont();
    const auto whole = TabularText::layout(QStringLiteral("Tuesday at 10:45"), font);
    for (const double room : {whole.width, whole.width - 1, whole.width / 2, 1.0}) {
        SCOPED_TRACE(room);
        const auto line = TabularText::layout(QStringLiteral("Tuesday at 10:45"), font, room);
        if (room >= whole.width) {
            EXPECT_EQ(line.pieces, whole.pieces);
            continue;
        }
        EXPECT_TRUE(line.pieces.back().text.endsWith(QChar(0x2026)));
        EXPECT_LE(line.width, std::max(room, QFontMetricsF(font).horizontalAdvance(QChar(0x2026))) + 0.01);
    }
    const QString hebrew = QString::fromUtf8("\u05DC\u05E4\u05E0\u05D9 3 \u05D3\u05E7\u05D5\u05EA");
    const auto rtl = TabularText::layout(hebrew, font);
    ASSERT_EQ(rtl.pieces.size(), 1u);
    EXPECT_EQ(rtl.pieces[0].text, hebrew);
}

}
}
