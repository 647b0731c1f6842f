#pragma once
#include "app/cards/theme/SchemeColours.h"
#include "core/base/NamedEnum.h"
#include "core/cards/CuttingBoardMat.h"
#include "core/cards/Skin.h"

#include <QColor>

namespace morvel {

// Which drawn surface lies behind a themed window.
enum class ThemeBackground { clear, black, lightGrey, cuttingBoard, corkBoard, picnic, blueprint };

// The names the views know the backgrounds by.
inline constexpr EnumNames<ThemeBackground, 7> themeBackgroundNames{{
    {ThemeBackground::clear, "clear"},
    {ThemeBackground::black, "black"},
    {ThemeBackground::lightGrey, "lightGrey"},
    {ThemeBackground::cuttingBoard, "cuttingBoard"},
    {ThemeBackground::corkBoard, "corkBoard"},
    {ThemeBackground::picnic, "picnic"},
    {ThemeBackground::blueprint, "blueprint"},
}};

// What a skin turns into, for one scheme and one cutting-board mat. Every member is a plain
// colour; the styles that follow the scheme take the scheme's named colours.
struct ThemeColours {
    QColor secondaryText;
    QColor infoStripFill;
    QColor tileFill;
    QColor tileStroke;
    QColor controlTextStrong;
    QColor controlFill;
    QColor controlStroke;
    QColor footerText;
    ThemeBackground background = ThemeBackground::clear;

    static ThemeColours of(Skin skin, const SchemeColours& scheme, const CuttingBoardMat& mat);

    // The scheme a skin asks its window for; the glass skin follows the desktop.
    static bool isDark(Skin skin, bool desktopPrefersDark);
    // Tint of a toolbar button's icon in the cutting-board skin, by button (library, settings,
    // help, multi-select); the other skins answer in Theme.
    static QColor cuttingBoardToolbarColour(int kind);
};

// The popup's own colours by skin, beside the theme's: a selected pill's fill and text (and the
// "Done" chip's), the muted text and symbols of its controls, the notch banner's text.
struct PopupColours {
    QColor pillOnFill;
    QColor pillOnText;
    QColor mutedText;
    QColor notchBannerForeground;

    static PopupColours of(Skin skin, const SchemeColours& scheme, const ThemeColours& theme);
};

}
