/*
 * Works out the colours and look around the popup for one skin. The backing colour comes first
 * from its own method, then a switch fills in appearance, outline and backdrop. Only glass has a
 * clear backing and shows the backdrop; the cutting board takes its colour from the given mat.
 */
#include "app/shell/SkinChrome.h"

namespace morvel {

QColor SkinChrome::backingColor(Skin skin, const CuttingBoardMat& mat)
{
    switch (skin) {
    case Skin::glass:
        return QColor::fromRgbF(0, 0, 0, 0);
    case Skin::dark:
        return QColor::fromRgbF(0, 0, 0);
    case Skin::light:
        return QColor::fromRgbF(0.925f, 0.925f, 0.925f);
    case Skin::cuttingBoard:
        return QColor::fromRgbF(static_cast<float>(mat.red), static_cast<float>(mat.green),
                                static_cast<float>(mat.blue));
    case Skin::corkBoard:
        return QColor::fromRgbF(0.784f, 0.596f, 0.376f);
    case Skin::picnic:
        return QColor::fromRgbF(0.965f, 0.749f, 0.784f);
    case Skin::blueprint:
        return QColor::fromRgbF(0.035f, 0.196f, 0.494f);
    }
    // Reached only by a value that is none of the enumerators; the colour is then invalid.
    return {};
}

SkinChrome SkinChrome::of(Skin skin, const CuttingBoardMat& mat)
{
    SkinChrome chrome;
    chrome.backing = backingColor(skin, mat);
    // A clear outline of width 0 stands unless the skin is glass, which draws white at 6 %
    // opacity.
    chrome.outline = QColor::fromRgbF(0, 0, 0, 0);
    switch (skin) {
    case Skin::glass:
        chrome.appearance = Appearance::system;
        chrome.outline = QColor::fromRgbF(1, 1, 1, 0.06f);
        chrome.outlineWidth = 1;
        chrome.backdropShown = true;
        break;
    case Skin::light:
    case Skin::corkBoard:
        chrome.appearance = Appearance::light;
        break;
    case Skin::dark:
    case Skin::cuttingBoard:
    case Skin::picnic:
    case Skin::blueprint:
        chrome.appearance = Appearance::dark;
        break;
    }
    return chrome;
}

}
