#pragma once
#include "core/base/NamedEnum.h"

namespace morvel {

// What has keyboard focus in the application a paste would go to; raw values are the case names.
enum class PasteTargetKind { textInput, appOnly, noTarget, unknown };

inline constexpr EnumNames<PasteTargetKind, 4> pasteTargetKindNames{{
    {PasteTargetKind::textInput, "textInput"},
    {PasteTargetKind::appOnly, "appOnly"},
    {PasteTargetKind::noTarget, "noTarget"},
    {PasteTargetKind::unknown, "unknown"},
}};

}
