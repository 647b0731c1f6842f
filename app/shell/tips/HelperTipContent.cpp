/*
 * Looks up the wording of a helper tip in a fixed table and fills in the shortcuts that some
 * messages name. Each tip also yields an id and a TipDefinition; registerAll hands the definitions
 * to TipEngine, which counts displays under the id. Everything is computed from kind and
 * actionTitle, with nothing kept between calls.
 */
#include "app/shell/tips/HelperTipContent.h"
#include "core/hotkeys/HotkeyPolicy.h"

#include <array>

namespace morvel {

namespace {

struct Wording {
    const char16_t* title;
    const char16_t* message;
    const char* symbol;
};

// By HelperTip, in declaration order. %1 and %2 stand for shortcuts, shown by their Linux names.
constexpr std::array<Wording, 10> kWording{{
    {u"Looking for something?", u"Start typing. Morvel even reads words in screenshots.", "magnifyingglass"},
    {u"You use this one a lot", u"Pin it so it's never cleared.", "pin.fill"},
    {u"Your last 10 clips are a shortcut away", u"%1 pastes the newest, %2 the one before.", "command"},
    {u"Going back and forth?", u"%1 keeps your clips in a floating board.", "rectangle.stack.fill"},
    {u"Make these one board", u"Paste as moodboard turns these pictures into one image.", "square.grid.2x2.fill"},
    {u"Drag them out", u"You can drag these clips straight into any app.", "arrow.up.forward.app"},
    {u"Want to note why you kept a clip?", u"Jot asks right after you copy. Your notes are searchable.", "note.text"},
    {u"Need this later?", u"Right-click a card and choose Remind me.", "alarm.fill"},
    {u"See everything in one window", u"%1 opens All Clips, with every clip and screenshot.", "folder.fill"},
    {u"Make it bigger", u"Large preview shows the picture big, with its words beside it.",
     "arrow.up.left.and.arrow.down.right"},
}};

// The enum value is the row number, so a row moved in kWording gives its words to another tip.
// at() throws std::out_of_range for a kind beyond the ten rows.
const Wording& wording(HelperTip kind) { return kWording.at(static_cast<std::size_t>(kind)); }

// Control and command with the key of that macOS key code (1 18, 2 19, B 11, L 37).
QString shortcut(std::uint16_t keyCode)
{
    const HotkeyCombo combo(keyCode, HotkeyCombo::Modifier::super | HotkeyCombo::Modifier::ctrl);
    return QString::fromStdString(HotkeyPolicy::display(combo));
}

}

// TipEngine stores its records under this id, so with a changed spelling a tip already shown would
// count as new.
std::string HelperTipContent::id() const { return "morvel.tip." + std::string(toString(kind)); }

QString HelperTipContent::title() const { return QString::fromUtf16(wording(kind).title); }

QString HelperTipContent::message() const
{
    // A message with %1 or %2 needs its own case below; through the default the marker would reach
    // the user as it stands.
    const QString text = QString::fromUtf16(wording(kind).message);
    switch (kind) {
    case HelperTip::quickPaste:
        return text.arg(shortcut(18), shortcut(19));
    case HelperTip::pasteBoard:
        return text.arg(shortcut(11));
    case HelperTip::allClips:
        return text.arg(shortcut(37));
    default:
        return text;
    }
}

QString HelperTipContent::symbol() const { return QString::fromLatin1(wording(kind).symbol); }

std::optional<QString> HelperTipContent::actionId() const
{
    if (!actionTitle)
        return std::nullopt;
    return QStringLiteral("go");
}

// With a limit of 1, the first recordDisplay brings the count to 1 and the engine answers
// displayCountExceeded from then on. The empty rule keeps the tip from ever being pending.
TipDefinition HelperTipContent::definition() const { return {id(), 1, true, {}}; }

void HelperTipContent::registerAll(TipEngine& engine)
{
    // Called for its registering side effect; the answer is dropped. The definition does not
    // depend on actionTitle, so none is given.
    for (HelperTip kind : allHelperTips())
        engine.status(HelperTipContent{kind, std::nullopt}.definition());
}

}
