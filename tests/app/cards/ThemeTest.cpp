/*
 * Checks what a Theme answers under each skin: its colours, background name, dark flag, toolbar
 * icons and tile tilt. Each test makes its own Theme, changes it through the setters and reads the
 * getters back, so the answers have to follow the skin or mat set last. Expected colours are
 * mostly built with white and black, which take an opacity, and the computed ones are compared
 * through sameColour.
 */
#include "app/cards/theme/Theme.h"
#include "core/cards/Skin.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

// Qt 6 takes the channels as floats, so the cast makes the narrowing from double explicit.
QColor white(double a) { return QColor::fromRgbF(1, 1, 1, static_cast<float>(a)); }
QColor black(double a) { return QColor::fromRgbF(0, 0, 0, static_cast<float>(a)); }

// Colours compare by their 8-bit channels, as they are drawn.
::testing::AssertionResult sameColour(const QColor& a, const QColor& b)
{
    // QColor keeps 16 bits a channel, so == can part colours that draw alike: an alpha of 0.5 is
    // stored as 32768 and an 8-bit alpha of 128 as 32896, yet both read as 128 here.
    if (a.rgba() == b.rgba())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.name(QColor::HexArgb).toStdString() << " is not "
                                         << b.name(QColor::HexArgb).toStdString();
}

TEST(ThemeTest, SkinsInTheirOrderAndExactRawValues)
{
    // Fatal on a mismatch, because the loop below indexes both lists up to 6.
    ASSERT_EQ(Skins::allCases.size(), 7u);
    const char* names[] = {"glass", "dark", "light", "cuttingBoard", "corkBoard", "picnic", "blueprint"};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(Skins::toString(Skins::allCases[i]), names[i]);
    EXPECT_EQ(Skins::fromString("corkBoard"), Skin::corkBoard);
    // Names match by exact case, and an unknown or empty one gives no skin rather than a default.
    EXPECT_EQ(Skins::fromString("Glass"), std::nullopt);
    EXPECT_EQ(Skins::fromString(""), std::nullopt);

    Theme theme;
    EXPECT_EQ(theme.skinName(), "glass");  // an unthemed view wears glass
    // "Dark" is not the raw value "dark", so glass stays in effect.
    theme.setSkinName("Dark");
    EXPECT_EQ(theme.skin(), Skin::glass);
}

TEST(ThemeTest, EveryMemberOfEverySkin)
{
    // Glass follows the desktop's scheme: light here.
    const QColor lightSecondary = black(0.5);
    // Rows are filled by position, so a new field must go into every row at the same place; two
    // colours swapped would still compile.
    struct Case {
        Skin skin;
        QColor secondaryText, infoStripFill, tileFill, tileStroke, controlTextStrong, controlFill, controlStroke,
            footerText;
        const char* background;
        bool dark;
    } cases[] = {
        {Skin::glass, lightSecondary, QColor::fromRgbF(0.925f, 0.925f, 0.925f, 0.6f), white(0.5), white(0.08),
         black(0.85), QColor::fromRgbF(0.925f, 0.925f, 0.925f, 0.6f), white(0.12), lightSecondary, "clear", false},
        {Skin::dark, white(0.55), Qt::transparent, white(0.1), white(0.1), white(1), white(0.1), white(0.12),
         white(0.55), "black", true},
        {Skin::light, black(0.5), Qt::transparent, white(1), black(0.08), black(1), black(0.06), black(0.1), black(0.5),
         "lightGrey", false},
        {Skin::cuttingBoard, white(0.55), Qt::transparent, black(0.38), white(0.9), white(1), black(0.3), white(0.3),
         white(0.55), "cuttingBoard", true},
        {Skin::corkBoard, black(0.55), Qt::transparent, white(1), black(0.06), white(1), black(0.6), white(0.08),
         black(0.85), "corkBoard", false},
        {Skin::picnic, white(0.55), Qt::transparent, black(0.7), white(0.1), white(1), black(0.7), white(0.1),
         black(0.85), "picnic", true},
        {Skin::blueprint, white(0.62), Qt::transparent, QColor::fromRgbF(0.03f, 0.12f, 0.33f, 0.55f), white(0.55),
         white(1), white(0.14), white(0.28), white(0.62), "blueprint", true},
    };
    // One Theme goes through all the rows, so a value kept from the previous skin fails the next
    // row.
    Theme theme;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Skins::toString(c.skin)));
        theme.setSkin(c.skin);
        EXPECT_TRUE(sameColour(theme.secondaryText(), c.secondaryText));
        EXPECT_TRUE(sameColour(theme.infoStripFill(), c.infoStripFill));
        EXPECT_TRUE(sameColour(theme.tileFill(), c.tileFill));
        EXPECT_TRUE(sameColour(theme.tileStroke(), c.tileStroke));
        EXPECT_TRUE(sameColour(theme.controlTextStrong(), c.controlTextStrong));
        EXPECT_TRUE(sameColour(theme.controlFill(), c.controlFill));
        EXPECT_TRUE(sameColour(theme.controlStroke(), c.controlStroke));
        EXPECT_TRUE(sameColour(theme.footerText(), c.footerText));
        EXPECT_EQ(theme.background(), c.background);
        EXPECT_EQ(theme.dark(), c.dark);
        EXPECT_FALSE(theme.usesLiquidGlass());
    }
}

TEST(ThemeTest, TheCuttingBoardFollowsItsMat)
{
    Theme theme;
    theme.setSkin(Skin::cuttingBoard);
    int changes = 0;
    // Connected after setSkin, so the count covers the mat change alone.
    QObject::connect(&theme, &Theme::changed, [&] { ++changes; });

    const CuttingBoardMat whiteMat{1, 1, 1, 0.35};
    theme.setMat(whiteMat);  // the same Theme value takes the new mat
    EXPECT_EQ(changes, 1);
    // The mat alone turns these around: the tile goes from black at 0.38 to 0.82, and the footer
    // from white at 0.55 to black at 0.8.
    EXPECT_TRUE(sameColour(theme.tileFill(), black(0.82)));
    EXPECT_TRUE(sameColour(theme.controlFill(), black(0.82)));
    EXPECT_TRUE(sameColour(theme.footerText(), black(0.8)));

    // Going back to the standard mat restores the skin's values from the table above, so nothing
    // of the white mat may linger.
    theme.setMat(CuttingBoardMat::standard);
    EXPECT_TRUE(sameColour(theme.tileFill(), black(0.38)));
    EXPECT_TRUE(sameColour(theme.footerText(), white(0.55)));
}

TEST(ThemeTest, ToolbarIconsColoursAndTilt)
{
    Theme theme;
    const QColor mine(10, 20, 30);
    // Walks the kinds as integers, which relies on Library being the lowest value and MultiSelect
    // the highest.
    for (int kind = Theme::Library; kind <= Theme::MultiSelect; ++kind) {
        EXPECT_EQ(theme.toolbarIconColor(mine, kind), mine);  // glass keeps the caller's colour
        EXPECT_EQ(theme.toolbarIconSource(kind), QString());
    }
    EXPECT_EQ(theme.tileTilt(4, 5), 0.0);

    theme.setSkin(Skin::cuttingBoard);
    EXPECT_TRUE(sameColour(theme.toolbarIconColor(mine, Theme::Settings), QColor::fromRgbF(0.36f, 0.55f, 0.94f)));
    EXPECT_EQ(theme.toolbarIconSource(Theme::Help), "image://morvel/toolbar/cuttingBoard/help");
    // The sign is not just the parity of the first argument: with 5 as the second, 3 tilts by 1.2
    // but 5 by -1.2, as 4 does. The comparison is exact.
    EXPECT_EQ(theme.tileTilt(4, 5), -1.2);
    EXPECT_EQ(theme.tileTilt(3, 5), 1.2);
    EXPECT_EQ(theme.tileTilt(0, 0), -1.2);
    EXPECT_EQ(theme.tileTilt(5, 5), -1.2);

    theme.setSkin(Skin::light);
    // Here the caller's colour gives way to plain black, and to white under picnic.
    EXPECT_EQ(theme.toolbarIconColor(mine, Theme::Library), QColor(Qt::black));
    theme.setSkin(Skin::picnic);
    EXPECT_EQ(theme.toolbarIconColor(mine, Theme::Library), QColor(Qt::white));
    EXPECT_EQ(theme.toolbarIconSource(Theme::MultiSelect), "image://morvel/toolbar/picnic/multiSelect");
}

}
}
