/*
 * Presents the skin and cutting board mat settings to QML as names, colours and texts, and writes
 * edits back to the settings store. The getters read the store afresh and the setters emit nothing
 * themselves: changed() comes from the two followed settings, whoever changed them. A colour
 * picked in the shared colour panel takes the same path, through takeMatColour() into the store.
 * The panel belongs to someone else and must outlive the pane, which closes it when it goes.
 */
#include "app/settings/AppearancePane.h"
#include "app/settings/MatColorPanel.h"
#include "app/settings/PaneFollow.h"
#include "app/shell/SettingsStore.h"
#include "core/cards/CuttingBoardMat.h"
#include "core/cards/Skin.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace morvel {

namespace {

QString titleOf(Skin skin)
{
    switch (skin) {
    case Skin::glass:
        return QStringLiteral("Glass");
    case Skin::dark:
        return QStringLiteral("Dark");
    case Skin::light:
        return QStringLiteral("Light");
    case Skin::cuttingBoard:
        return QStringLiteral("Cutting Board");
    case Skin::corkBoard:
        return QStringLiteral("Cork Board");
    case Skin::picnic:
        return QStringLiteral("Picnic");
    case Skin::blueprint:
        return QStringLiteral("Blueprint");
    }
    // Reached only by a value with no case above. Leaving out a default lets compilers warn when a
    // new skin has no title here.
    return {};
}

}

AppearancePane::AppearancePane(const SettingsServices& services, MatColorPanel& colourPanel, QObject* parent)
    : QObject(parent)
    , services_(services)
    , colourPanel_(colourPanel)
{
    const auto refresh = [this] {
        // The colour panel edits only the cutting board's mat, so it closes when another skin is
        // chosen, from this pane or elsewhere.
        if (!cuttingBoard())
            colourPanel_.close();
        emit this->changed();
    };
    follow(this, services_.settings.skin(), refresh);
    follow(this, services_.settings.cuttingBoardMat(), refresh);
}

AppearancePane::~AppearancePane() { colourPanel_.close(); }

QStringList AppearancePane::skins() const
{
    QStringList names;
    // Walks Skins::allCases in the same order as skinTitles(), so an index into one list fits the
    // other. Keep both loops alike.
    for (const Skin skin : Skins::allCases)
        names << QString::fromLatin1(Skins::toString(skin).data(), static_cast<int>(Skins::toString(skin).size()));
    return names;
}

QStringList AppearancePane::skinTitles() const
{
    QStringList titles;
    for (const Skin skin : Skins::allCases)
        titles << titleOf(skin);
    return titles;
}

QString AppearancePane::skin() const
{
    const auto name = Skins::toString(services_.settings.skin().get());
    return QString::fromLatin1(name.data(), static_cast<int>(name.size()));
}

void AppearancePane::setSkin(const QString& name)
{
    if (const auto skin = Skins::fromString(name.toStdString()))
        services_.settings.setSkin(*skin);
}

bool AppearancePane::cuttingBoard() const { return services_.settings.skin().get() == Skin::cuttingBoard; }

QColor AppearancePane::matColour() const
{
    const CuttingBoardMat& mat = services_.settings.cuttingBoardMat().get();
    // Stored channels may lie outside the range of a colour: a red of 1.2 is shown as 1.0, and the
    // stored mat is left as it is.
    const auto channel = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return QColor::fromRgbF(channel(mat.red), channel(mat.green), channel(mat.blue));
}

QString AppearancePane::matHex() const
{
    return QString::fromStdString(services_.settings.cuttingBoardMat().get().hex());
}
double AppearancePane::gridIntensity() const { return services_.settings.cuttingBoardMat().get().gridIntensity; }

void AppearancePane::setGridIntensity(double value)
{
    // The mat is stored as a whole, so a copy is changed and written back to keep its colour.
    CuttingBoardMat mat = services_.settings.cuttingBoardMat().get();
    mat.gridIntensity = value;
    services_.settings.setCuttingBoardMat(mat);
}

QString AppearancePane::gridText() const
{
    const double grid = gridIntensity();
    // Below 0.005 the percentage would round to 0, so 0.004 reads "Off", while 0.006 gives
    // lround(0.6), which is "1%".
    if (grid < 0.005)
        return QStringLiteral("Off");
    return QStringLiteral("%1%").arg(std::lround(grid * 100));
}

QString AppearancePane::matFootnote() const
{
    if (services_.settings.cuttingBoardMat().get().isLight())
        return QStringLiteral("On a pale mat the cards turn darker, so the words on them stay easy to read.");
    return QStringLiteral("The popup comes down while you change these, so you can see them.");
}

bool AppearancePane::canResetMat() const
{
    return services_.settings.cuttingBoardMat().get() != CuttingBoardMat::standard;
}
void AppearancePane::resetMat() { services_.settings.setCuttingBoardMat(CuttingBoardMat::standard); }

void AppearancePane::chooseMatColour(QWindow* settingsWindow)
{
    // Both hooks are optional, and an empty std::function would throw if called.
    if (services_.previewSkinChange)
        services_.previewSkinChange();
    if (services_.makeRoomForPreview)
        services_.makeRoomForPreview();
    // The panel keeps this callback while it is open, so it holds a guarded pointer that turns
    // null once the pane is destroyed.
    QPointer<AppearancePane> self(this);
    colourPanel_.open(
        matColour(),
        [self](const QColor& colour) {
            if (self)
                self->takeMatColour(colour);
        },
        settingsWindow);
}

void AppearancePane::closeMatColour() { colourPanel_.close(); }

void AppearancePane::takeMatColour(const QColor& colour)
{
    // Converted first because the picked colour may be in another model such as HSV. An invalid
    // colour stays invalid and leaves the mat alone.
    const QColor rgb = colour.toRgb();
    if (!rgb.isValid())
        return;
    CuttingBoardMat mat = services_.settings.cuttingBoardMat().get();
    mat.red = rgb.redF();
    mat.green = rgb.greenF();
    mat.blue = rgb.blueF();
    services_.settings.setCuttingBoardMat(mat);
}

}
