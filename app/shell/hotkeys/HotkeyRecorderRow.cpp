/*
 * Runs the recording of one action's shortcut and derives the texts of its settings row from the
 * state. start() claims the shared session and installs an application-wide event filter; the
 * filter turns key events into stored codes and modifier bits for handle() and modifiersChanged().
 * A recording ends by a new combination, the default, a cancel, the row going away or another row
 * taking over. Where this row ends it, stopListening() runs before session_.end(), which brings
 * the global hotkeys back. Every change of state emits changed(), so the bound properties are read
 * again.
 */
#include "app/shell/hotkeys/HotkeyRecorderRow.h"
#include "app/shell/hotkeys/HotkeyManager.h"
#include "app/shell/hotkeys/HotkeyRecording.h"
#include "app/shell/SettingsStore.h"
#include "platform/input/KeyCodes.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace morvel {

namespace {

using Modifier = HotkeyCombo::Modifier;

constexpr std::uint16_t keyDelete = 51;  // Backspace on a PC keyboard
constexpr std::uint16_t keyEscape = 53;

// Qt's modifiers as stored bits: Ctrl, Super (Qt's Meta), Alt, Shift.
std::uint64_t modifierBits(Qt::KeyboardModifiers modifiers)
{
    return (modifiers.testFlag(Qt::ControlModifier) ? Modifier::ctrl : 0)
           | (modifiers.testFlag(Qt::MetaModifier) ? Modifier::super : 0)
           | (modifiers.testFlag(Qt::AltModifier) ? Modifier::alt : 0)
           | (modifiers.testFlag(Qt::ShiftModifier) ? Modifier::shift : 0);
}

// The bit of a modifier key itself, 0 for other keys.
std::uint64_t modifierKeyBit(int key)
{
    switch (key) {
    case Qt::Key_Control:
        return Modifier::ctrl;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Modifier::super;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return Modifier::alt;
    case Qt::Key_Shift:
        return Modifier::shift;
    default:
        return 0;
    }
}

QString text(const std::string& value) { return QString::fromStdString(value); }

}

HotkeyRecorderRow::HotkeyRecorderRow(HotkeyAction action, SettingsStore& settings, HotkeyRecording& session,
                                     HotkeyManager& hotkeys, QObject* parent)
    : QObject(parent)
    , action_(action)
    , settings_(settings)
    , session_(session)
    , hotkeys_(hotkeys)
{
    // Read once here because a registration may have run before this row was built; later ones
    // arrive through the signal.
    readRefused();
    connect(&hotkeys_, &HotkeyManager::hotkeyRegistrationChanged, this, &HotkeyRecorderRow::readRefused);
    // Another row took the recording over, or it ended: this one stops listening.
    connect(&session_, &HotkeyRecording::activeChanged, this, [this] {
        // This row clears recording_ before it calls session_.end() itself, so the check holds
        // only when the recording was ended or taken over from elsewhere.
        if (session_.active() != action_ && recording_)
            stopListening();
    });
    settings_.hotkeys().subscribe(this, [this](const HotkeyCombo::Map&) { emit changed(); }, {.dropFirst = true});
}

HotkeyRecorderRow::~HotkeyRecorderRow()
{
    if (listening_)
        qApp->removeEventFilter(this);
}

QString HotkeyRecorderRow::title() const { return QString::fromUtf8(morvel::title(action_)); }

HotkeyCombo HotkeyRecorderRow::current() const
{
    const auto& chosen = settings_.hotkeys().get();
    const auto found = chosen.find(action_);
    return found != chosen.end() ? found->second : HotkeyPolicy::defaults().at(action_);
}

QString HotkeyRecorderRow::recordingLabel() const
{
    if (heldModifiers_ == 0)
        return QStringLiteral("Type the keys\u2026");
    return text(HotkeyPolicy::modifierNames(heldModifiers_)) + QStringLiteral("\u2026");
}

QString HotkeyRecorderRow::fieldText() const
{
    return recording_ ? recordingLabel() : text(HotkeyPolicy::display(current()));
}

QString HotkeyRecorderRow::sideButton() const
{
    if (recording_)
        return QStringLiteral("cancel");
    return current() != HotkeyPolicy::defaults().at(action_) ? QStringLiteral("reset") : QString();
}

QString HotkeyRecorderRow::hintKind() const
{
    // The order decides: a rejection wins over the recording hint though the row may still be
    // recording, and a refused grab shows only when neither applies. hint() tests in the same
    // order, so text and kind agree.
    if (rejection_)
        return QStringLiteral("rejection");
    if (recording_)
        return QStringLiteral("recording");
    if (refused_)
        return QStringLiteral("refused");
    return {};
}

QString HotkeyRecorderRow::hint() const
{
    if (rejection_)
        return text(rejection_->message());
    if (recording_)
        return QStringLiteral("Press the keys you want. Esc keeps the old one, Backspace puts back ")
               + text(HotkeyPolicy::display(HotkeyPolicy::defaults().at(action_))) + u'.';
    if (refused_)
        return QStringLiteral("Another app is already using this, so it won't reach Morvel. Pick something else.");
    return {};
}

void HotkeyRecorderRow::clickField()
{
    if (recording_) {
        stopListening();
        session_.end(action_);
    } else {
        start();
    }
}

void HotkeyRecorderRow::clickSideButton()
{
    if (recording_) {
        stopListening();
        session_.end(action_);
    } else if (sideButton() == QStringLiteral("reset")) {
        set(HotkeyPolicy::defaults().at(action_));
    }
}

void HotkeyRecorderRow::disappear()
{
    stopListening();
    // Does nothing unless this row holds the session, so a recording that belongs to another row
    // goes on.
    session_.end(action_);
}

void HotkeyRecorderRow::start()
{
    rejection_.reset();
    recording_ = true;
    heldModifiers_ = 0;
    // A row that was recording until now stops at the signal this sends, while this one goes on
    // because active() is already its action.
    session_.begin(action_);
    if (!listening_) {
        qApp->installEventFilter(this);
        listening_ = true;
    }
    emit changed();
}

void HotkeyRecorderRow::stopListening()
{
    recording_ = false;
    heldModifiers_ = 0;
    if (listening_) {
        qApp->removeEventFilter(this);
        listening_ = false;
    }
    emit changed();
}

void HotkeyRecorderRow::set(const HotkeyCombo& combo)
{
    // The whole map is written back with one entry changed, so the other actions keep theirs. The
    // manager's subscription skips a map equal to the last one, so choosing the old combination
    // again relies on end() below to bring the hotkeys back.
    auto chosen = settings_.hotkeys().get();
    chosen[action_] = combo;
    settings_.setHotkeys(chosen);
    rejection_.reset();
    stopListening();
    session_.end(action_);
}

void HotkeyRecorderRow::handle(std::uint16_t keyCode, std::uint64_t modifiers)
{
    // Backspace and Esc are told by key code alone, before the modifiers are looked at, so neither
    // can become the key of a recorded shortcut: Ctrl+Backspace puts the default back too.
    if (keyCode == keyDelete) {
        set(HotkeyPolicy::defaults().at(action_));
        return;
    }
    if (keyCode == keyEscape) {
        stopListening();
        session_.end(action_);
        return;
    }
    const HotkeyCombo candidate(keyCode, modifiers);
    // A refused candidate leaves the recording running, with the reason shown, so the user can try
    // other keys at once.
    if (const auto refusal = HotkeyPolicy::rejection(candidate, action_, settings_.hotkeys().get())) {
        rejection_ = refusal;
        emit changed();
        return;
    }
    set(candidate);
}

void HotkeyRecorderRow::modifiersChanged(std::uint64_t modifiers)
{
    heldModifiers_ = modifiers & Modifier::all;
    // Letting go of the last modifier keeps a standing reason readable; it goes as soon as a
    // modifier is held for the next try.
    if (heldModifiers_ != 0)
        rejection_.reset();
    emit changed();
}

void HotkeyRecorderRow::readRefused()
{
    refused_ = hotkeys_.failedActions().contains(action_);
    emit changed();
}

// While recording, every key of the application comes here and goes no further.
bool HotkeyRecorderRow::eventFilter(QObject* watched, QEvent* event)
{
    // Other events pass even while recording, so a mouse click still reaches the cancel button.
    if (!recording_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const std::uint64_t own = modifierKeyBit(key->key());
    if (own != 0) {
        const std::uint64_t held = modifierBits(key->modifiers());
        // The key's own bit is set on a press and cleared on a release, whether or not the event's
        // modifiers count it: Shift pressed with Ctrl down gives Ctrl and Shift, and letting go of
        // Shift leaves Ctrl.
        modifiersChanged(event->type() == QEvent::KeyPress ? (held | own) : (held & ~own));
        return true;
    }
    // Repeats of a held key, releases and keys without a virtual key code are swallowed without
    // effect.
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
        if (const auto code = KeyCodes::virtualKeyCode(static_cast<int>(key->nativeScanCode())))
            handle(*code, modifierBits(key->modifiers()));
    }
    return true;
}

}
