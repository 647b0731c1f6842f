/*
 * Derives the colours and toolbar icons of the views from three inputs: the skin, the cutting
 * board's mat and whether the desktop prefers dark. Each setter ignores an unchanged value and
 * otherwise calls update(), which recomputes the stored colours and emits changed(). follow()
 * feeds the skin and the mat in from the settings. The remaining getters work out their answer
 * from this state at each call.
 */
#include "app/cards/theme/Theme.h"

#include "app/shell/SettingsStore.h"
#include "core/motion/TileTilt.h"

namespace morvel {

Theme::Theme(QObject* parent) : QObject(parent) { update(); }

void Theme::follow(const SettingsStore& settings)
{
    settings.skin().subscribe(this, [this](Skin skin) { setSkin(skin); });
    settings.cuttingBoardMat().subscribe(this, [this](const CuttingBoardMat& mat) { setMat(mat); });
}

void Theme::setSkin(Skin skin)
{
    if (skin == skin_)
        return;
    skin_ = skin;
    update();
}

QString Theme::skinName() const { return QString::fromLatin1(Skins::toString(skin_)); }

void Theme::setSkinName(const QString& name)
{
    // An unknown name reads as glass, as the settings read an unknown stored skin.
    setSkin(Skins::fromString(name.toStdString()).value_or(Skin::glass));
}

void Theme::setDesktopPrefersDark(bool dark)
{
    if (dark == desktopPrefersDark_)
        return;
    desktopPrefersDark_ = dark;
    update();
}

void Theme::setMat(const CuttingBoardMat& mat)
{
    if (mat == mat_)
        return;
    mat_ = mat;
    update();
}

void Theme::update()
{
    // The order matters: the popup colours are derived from colours_, and changed() comes last so
    // that its receivers read both sets renewed.
    colours_ = ThemeColours::of(skin_, scheme(), mat_);
    popupColours_ = PopupColours::of(skin_, scheme(), colours_);
    emit changed();
}

QString Theme::background() const
{
    const std::string_view name = nameOf(themeBackgroundNames, colours_.background);
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QColor Theme::backgroundColor() const
{
    switch (colours_.background) {
    case ThemeBackground::black:
        return Qt::black;
    case ThemeBackground::lightGrey:
        return QColor::fromRgbF(0.925f, 0.925f, 0.925f);
    case ThemeBackground::cuttingBoard:
        return matColour();
    case ThemeBackground::corkBoard:
        return QColor::fromRgbF(0.784f, 0.596f, 0.376f);
    case ThemeBackground::picnic:
        return QColor::fromRgbF(0.993f, 0.925f, 0.956f);
    case ThemeBackground::blueprint:
        return QColor::fromRgbF(0.035f, 0.196f, 0.494f);
    case ThemeBackground::clear:
        break;
    }
    // Reached for `clear`, which has no colour of its own and takes the scheme's window colour.
    return scheme().window;
}

QColor Theme::matColour() const { return QColor::fromRgbF(mat_.red, mat_.green, mat_.blue); }

QColor Theme::matGridColour() const
{
    const auto line = mat_.gridLine();
    return QColor::fromRgbF(line[0], line[1], line[2]);
}

QColor Theme::multiSelectAccent() const
{
    switch (skin_) {
    case Skin::dark:
        return QColor::fromRgbF(0, 0.443f, 0.89f);
    case Skin::blueprint:
        return QColor::fromRgbF(0.04f, 0.44f, 0.95f);
    default:
        return QColor::fromRgbF(0.13f, 0.13f, 0.16f);
    }
}

QString Theme::toolbarIconSource(int kind) const
{
    // Guards the index into `names` below, whose entries must stay in the order of the kinds from
    // Library to MultiSelect.
    if (kind < Library || kind > MultiSelect)
        return {};
    const char* names[] = {"library", "settings", "help", "multiSelect"};
    switch (skin_) {
    case Skin::cuttingBoard:
    case Skin::picnic:
    case Skin::blueprint:
        // The address is made of the skin's name and the icon's, so it changes with the skin; the
        // skins not listed here get an empty string.
        return QStringLiteral("image://morvel/toolbar/%1/%2").arg(skinName(), QLatin1String(names[kind]));
    default:
        return {};
    }
}

QColor Theme::toolbarIconColor(const QColor& fallback, int kind) const
{
    switch (skin_) {
    case Skin::glass:
        return fallback;
    case Skin::light:
        return Qt::black;
    case Skin::cuttingBoard:
        return ThemeColours::cuttingBoardToolbarColour(kind);
    // Covers the dark, picnic and blueprint skins; `kind` matters for the cutting board alone.
    default:
        return Qt::white;
    }
}

double Theme::tileTilt(int position, int of) const
{
    // In the other skins the tiles stay straight, whatever their position.
    return skin_ == Skin::cuttingBoard ? TileTilt::degrees(position, of) : 0.0;
}

}
