#pragma once
#include "core/cards/Skin.h"
#include "core/cards/CuttingBoardMat.h"

#include <QColor>

namespace morvel {

// The native chrome around the popup view in each skin: the panel's light or dark look, the
// outline, the opaque backing behind the view, and whether the translucent backdrop shows.
struct SkinChrome {
    enum class Appearance { system, dark, light };

    Appearance appearance = Appearance::system;
    QColor outline;
    double outlineWidth = 0;
    QColor backing;
    bool backdropShown = false;

    // The mat gives the cutting board's backing colour.
    static SkinChrome of(Skin skin, const CuttingBoardMat& mat);
    static QColor backingColor(Skin skin, const CuttingBoardMat& mat);

    bool operator==(const SkinChrome&) const = default;
};

}
