/*
 * Turns the chosen combinations and the ten digit combinations into key grabs, and the presses of
 * grabbed keys into signals. registerAll() installs the press handler, grabs both groups and
 * follows the settings, where a change runs registerChosenHotkeys() again. chosenRefs_ and
 * numberHotKeyRefs_ record which grabs succeeded, so a release touches only those, while
 * failedActions_ keeps the refusals for others to read. suspendForRecording() drops the grabs for
 * a while, and the two register methods bring them back.
 */
#include "app/shell/hotkeys/HotkeyManager.h"
#include "app/shell/SettingsStore.h"
#include "core/hotkeys/HotkeyPolicy.h"
#include "platform/input/KeyGrabber.h"

#include <array>
#include <utility>

namespace morvel {

namespace {

// The digit keys 1 to 9 and 0 of the main keyboard, as virtual key codes.
constexpr std::array<std::pair<int, std::uint16_t>, 10> digitKeyCodes = {{
    {1, 18},
    {2, 19},
    {3, 20},
    {4, 21},
    {5, 23},
    {6, 22},
    {7, 26},
    {8, 28},
    {9, 25},
    {0, 29},
}};

constexpr std::uint64_t digitModifiers = HotkeyCombo::Modifier::ctrl | HotkeyCombo::Modifier::super;

}

HotkeyManager::HotkeyManager(KeyGrabber& grabber, SettingsStore& settings, AppWindows windows,
                             std::function<void(const std::function<QString()>&)> captureLog, QObject* parent)
    : QObject(parent)
    , grabber_(grabber)
    , settings_(settings)
    , windows_(windows)
    , captureLog_(std::move(captureLog))
{
}

HotkeyManager::~HotkeyManager() { unregisterAll(); }

unsigned HotkeyManager::grabModifiers(std::uint64_t modifiers)
{
    using Modifier = HotkeyCombo::Modifier;
    return ((modifiers & Modifier::ctrl) ? KeyGrabber::ctrl : 0u)
           | ((modifiers & Modifier::shift) ? KeyGrabber::shift : 0u)
           | ((modifiers & Modifier::alt) ? KeyGrabber::alt : 0u)
           | ((modifiers & Modifier::super) ? KeyGrabber::super : 0u);
}

HotkeyCombo HotkeyManager::combo(HotkeyAction action) const
{
    // An action missing from the settings map uses its default, so HotkeyPolicy::defaults() must
    // have an entry for each action.
    const auto& chosen = settings_.hotkeys().get();
    const auto found = chosen.find(action);
    return found != chosen.end() ? found->second : HotkeyPolicy::defaults().at(action);
}

void HotkeyManager::registerAll()
{
    grabber_.setPressedHandler([this](std::uint32_t id, unsigned long) { handle(id); });
    eventHandler_ = true;
    registerChosenHotkeys();
    // Follows the first registration and drops the current value, which would otherwise register
    // the same hotkeys twice.
    subscribe();
    registerDigitHotkeys();
}

void HotkeyManager::subscribe()
{
    delete hotkeysSubscription_;
    hotkeysSubscription_ = new QObject(this);
    settings_.hotkeys().subscribe(hotkeysSubscription_, [this](const HotkeyCombo::Map&) { registerChosenHotkeys(); },
                                  {.dropFirst = true, .removeDuplicates = true});
}

void HotkeyManager::registerChosenHotkeys()
{
    // Every old grab goes before the first new one: if two actions swap combinations, neither new
    // grab meets the other's old one.
    for (const HotkeyAction action : chosenRefs_)
        grabber_.ungrab(hotkeyId(action));
    chosenRefs_.clear();
    for (const HotkeyAction action : allHotkeyActions) {
        if (!windows_.answers(action))
            continue;
        const HotkeyCombo chosen = combo(action);
        // Status 0 is success. A refusal is noted and the loop goes on, so one taken combination
        // doesn't cost the other actions theirs.
        const int status = grabber_.grab(hotkeyId(action), chosen.keyCode, grabModifiers(chosen.modifiers));
        if (status == 0) {
            chosenRefs_.insert(action);
            failedActions_.erase(action);
            continue;
        }
        captureLog_([action, chosen, status] {
            return QStringLiteral("hotkey ") + QString::fromUtf8(toString(action)) + u' '
                   + QString::fromStdString(HotkeyPolicy::display(chosen)) + QStringLiteral(" refused (status ")
                   + QString::number(status) + u')';
        });
        failedActions_.insert(action);
    }
    captureLog_([this] {
        QStringList pairs;
        for (const HotkeyAction action : allHotkeyActions) {
            QString pair = QString::fromUtf8(toString(action)) + u'='
                           + QString::fromStdString(HotkeyPolicy::display(combo(action)));
            if (!windows_.answers(action))
                pair += QStringLiteral(" (not grabbed: no window yet)");
            else if (failedActions_.contains(action))
                pair += QStringLiteral(" (REFUSED)");
            pairs << pair;
        }
        return QStringLiteral("hotkeys registered: ") + pairs.join(QStringLiteral(", "));
    });
    // Comes last because listeners read failedActions(), which must be complete by now.
    emit hotkeyRegistrationChanged();
}

void HotkeyManager::registerDigitHotkeys()
{
    // Filled means the digits were tried already, refusals included; only suspendForRecording()
    // empties the list and so allows another try.
    if (!numberHotKeyRefs_.empty())
        return;
    for (const auto& [digit, keyCode] : digitKeyCodes) {
        const int status =
            grabber_.grab(digitBaseId + static_cast<std::uint32_t>(digit), keyCode, grabModifiers(digitModifiers));
        // Stored for a refusal too, because suspendForRecording() pairs entry i with
        // digitKeyCodes[i]: entry 0 is digit 1 with id 11, entry 9 is digit 0 with id 10.
        numberHotKeyRefs_.push_back(status == 0);
    }
}

void HotkeyManager::suspendForRecording()
{
    for (const HotkeyAction action : chosenRefs_)
        grabber_.ungrab(hotkeyId(action));
    chosenRefs_.clear();
    for (std::size_t i = 0; i < numberHotKeyRefs_.size(); ++i) {
        if (numberHotKeyRefs_[i])
            grabber_.ungrab(digitBaseId + static_cast<std::uint32_t>(digitKeyCodes[i].first));
    }
    numberHotKeyRefs_.clear();
}

void HotkeyManager::unregisterAll()
{
    // The subscription goes first, so that a settings change can't grab anew. The cleared pointer
    // and flag let the destructor run this a second time.
    delete hotkeysSubscription_;
    hotkeysSubscription_ = nullptr;
    suspendForRecording();
    if (eventHandler_) {
        grabber_.setPressedHandler({});
        eventHandler_ = false;
    }
}

void HotkeyManager::handle(std::uint32_t id)
{
    // Digit ids run from 10 to 19, so id 13 emits digit 3; an id that fits nothing is ignored.
    if (id == hotkeyId(HotkeyAction::openPopup))
        emit hotkeyPressed();
    else if (id == hotkeyId(HotkeyAction::quickEdit))
        emit quickEditPressed();
    else if (id == hotkeyId(HotkeyAction::pasteBoard))
        emit pasteBoardPressed();
    else if (id == hotkeyId(HotkeyAction::library))
        emit openLibrary();
    else if (id >= digitBaseId && id <= digitBaseId + 9)
        emit pasteHistoryDigit(static_cast<int>(id - digitBaseId));
}

}
