#include "core/hotkeys/HotkeyAction.h"

#include "core/base/NamedEnum.h"

namespace morvel {

namespace {

using A = HotkeyAction;

constexpr EnumNames<A, 4> names{{
    {A::openPopup, "openPopup"},
    {A::quickEdit, "quickEdit"},
    {A::pasteBoard, "pasteBoard"},
    {A::library, "library"},
}};

constexpr EnumNames<A, 4> titles{{
    {A::openPopup, "Open Morvel"},
    {A::quickEdit, "Quick Edit"},
    {A::pasteBoard, "Paste Board"},
    {A::library, "All Clips"},
}};

static_assert(casesOf(names) == allHotkeyActions);

}

std::string_view toString(HotkeyAction action) { return nameOf(names, action); }
std::optional<HotkeyAction> hotkeyActionFromString(std::string_view text) { return caseNamed(names, text); }
std::string_view title(HotkeyAction action) { return nameOf(titles, action); }

}
