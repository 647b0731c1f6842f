/*
 * Turns a skin into concrete colours without keeping any state. The theme's set is worked out
 * first from the skin, the scheme and the mat; the popup's set then takes that result, because its
 * muted text is the theme's secondary text except on the cork board. Only the glass skin reads the
 * scheme's colours, and only the cutting board reads the mat.
 */
#include "app/cards/theme/ThemeColours.h"
#include "app/cards/faces/BoardBackground.h"

namespace morvel {

namespace {
QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, opacity); }
QColor black(double opacity) { return QColor::fromRgbF(0, 0, 0, opacity); }
QColor withAlpha(QColor colour, double opacity)
{
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}
}

// The values are matched to the members by position, so their order must stay that of the struct;
// two swapped colours would still compile.
ThemeColours ThemeColours::of(Skin skin, const SchemeColours& scheme, const CuttingBoardMat& mat)
{
    switch (skin) {
    case Skin::glass:
        return {scheme.secondaryLabel, scheme.material,       withAlpha(scheme.controlBackground, 0.5),
                white(0.08),           scheme.label,          scheme.material,
                white(0.12),           scheme.secondaryLabel, ThemeBackground::clear};
    case Skin::dark:
        return {white(0.55), Qt::transparent,       white(0.1), white(0.1), white(1), white(0.1), white(0.12),
                white(0.55), ThemeBackground::black};
    case Skin::light:
        return {black(0.5), Qt::transparent,           white(1), black(0.08), black(1), black(0.06), black(0.1),
                black(0.5), ThemeBackground::lightGrey};
    // On a light mat the footer turns to black at 0.8, while the secondary text stays white.
    case Skin::cuttingBoard:
        return {white(0.55),
                Qt::transparent,
                black(mat.overlayOpacity(0.38)),
                white(0.9),
                white(1),
                black(mat.overlayOpacity(0.3)),
                white(0.3),
                mat.isLight() ? black(0.8) : white(0.55),
                ThemeBackground::cuttingBoard};
    case Skin::corkBoard:
        return {black(0.55), Qt::transparent,           white(1), black(0.06), white(1), black(0.6), white(0.08),
                black(0.85), ThemeBackground::corkBoard};
    case Skin::picnic:
        return {white(0.55), Qt::transparent,        black(0.7), white(0.1), white(1), black(0.7), white(0.1),
                black(0.85), ThemeBackground::picnic};
    case Skin::blueprint:
        return {white(0.62), Qt::transparent, QColor::fromRgbF(0.03f, 0.12f, 0.33f, 0.55f),
                white(0.55), white(1),        white(0.14),
                white(0.28), white(0.62),     ThemeBackground::blueprint};
    }
    // A value without a case gets the glass colours; glass has its own case, so this recurses only
    // once.
    return of(Skin::glass, scheme, mat);
}

// Picnic counts as dark here but as a light skin for the pills in PopupColours::of, so the two
// groupings can't be merged.
bool ThemeColours::isDark(Skin skin, bool desktopPrefersDark)
{
    switch (skin) {
    case Skin::glass:
        return desktopPrefersDark;
    case Skin::light:
    case Skin::corkBoard:
        return false;
    default:
        return true;
    }
}

// The numbers follow the order of Theme::ToolbarIconKind; 3 and anything unknown take the last
// colour.
QColor ThemeColours::cuttingBoardToolbarColour(int kind)
{
    switch (kind) {
    case 0:
        return QColor::fromRgbF(0.95f, 0.76f, 0.31f);
    case 1:
        return QColor::fromRgbF(0.36f, 0.55f, 0.94f);
    case 2:
        return QColor::fromRgbF(0.94f, 0.44f, 0.42f);
    default:
        return QColor::fromRgbF(0.3f, 0.69f, 0.31f);
    }
}

PopupColours PopupColours::of(Skin skin, const SchemeColours& scheme, const ThemeColours& theme)
{
    // Light pills on the dark skins, dark ones on the light skins.
    const bool lightSkin = skin == Skin::light || skin == Skin::corkBoard || skin == Skin::picnic;
    PopupColours colours;
    colours.pillOnFill = lightSkin ? Qt::black : Qt::white;
    colours.pillOnText = lightSkin                 ? QColor(Qt::white)
                         : skin == Skin::blueprint ? BoardBackground::blueprintInk
                                                   : Qt::black;
    // White where the cork board wants it instead of the theme's secondary text.
    colours.mutedText = skin == Skin::corkBoard ? white(0.55) : theme.secondaryText;
    // Picnic falls to the default: white banner text, although its pills are dark.
    switch (skin) {
    case Skin::glass:
        colours.notchBannerForeground = scheme.label;
        break;
    case Skin::light:
    case Skin::corkBoard:
        colours.notchBannerForeground = Qt::black;
        break;
    default:
        colours.notchBannerForeground = Qt::white;
        break;
    }
    return colours;
}

}
