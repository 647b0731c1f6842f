#pragma once
#include "app/popup/MenuEntry.h"
#include "app/shell/AppWindows.h"
#include "app/store/ClipItem.h"
#include "core/base/Calendar.h"
#include "core/base/Instant.h"
#include "core/paste/PasteTargetKind.h"
#include "platform/windows/ActiveWindowTracker.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QUrl>
#include <Qt>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMimeData;

namespace morvel {

class AppDefaults;
class ClipSearchIndex;
class ClipboardStore;
class HelperTipStore;
class Scheduler;
class SettingsStore;
class TipEngine;
struct AppState;
struct HelperTipProgress;

// What has the keyboard focus in the window a paste would go to.
struct PasteFocus {
    PasteTargetKind kind = PasteTargetKind::unknown;
    bool nothingFocused = false;
    std::optional<std::string> appID;
};

// A running program, for the notch-app question.
struct RunningApp {
    std::optional<std::string> name;
    std::optional<std::string> appID;
};

// Everything the popup view uses from the rest of the application, in one place. The references
// are the shared services; each function is one operation of its owner. An
// empty function does nothing and answers the neutral value (no prompt answer, no picture, paste
// access on), so a view can be built with only what a test needs.
struct PopupServices {
    PopupServices(ClipboardStore& clipStore, SettingsStore& settingsStore, AppState& state, HelperTipStore& tipStore,
                  Scheduler& mainScheduler, ClipSearchIndex& index)
        : store(clipStore)
        , settings(settingsStore)
        , appState(state)
        , helperTips(tipStore)
        , scheduler(mainScheduler)
        , searchIndex(index)
    {
    }

    ClipboardStore& store;
    SettingsStore& settings;
    AppState& appState;
    HelperTipStore& helperTips;
    Scheduler& scheduler;
    // The search over the store's clips, shared by the popup and the paste board.
    ClipSearchIndex& searchIndex;
    // The card tips (nothing when the engine is not running).
    TipEngine* tips = nullptr;
    // Runs a job of the strip's search once, on any thread; empty: on a thread of the view's own.
    std::function<void(std::function<void()> job)> runOffMainThread;

    // The user's calendar for reminders and age texts.
    std::function<Calendar()> calendar;
    // The keyboard modifiers held right now.
    std::function<Qt::KeyboardModifiers()> modifiers;
    std::function<bool()> reduceMotion;

    // The popup panel (menu-bar controller).
    std::function<bool()> popupVisible;
    std::function<void(bool fast, std::function<void()> then)> hidePopup;
    // Closes the popup fast and then pastes into the window that was in front before it opened.
    std::function<void(std::function<void()> then)> pasteAfterClosing;

    // Pasting.
    std::function<PasteTargetKind()> pasteTarget;
    std::function<PasteFocus()> pasteFocus;
    // Pastes into the last active window that is not ours, `after` seconds after activating it.
    std::function<void(double after, std::function<void()> then)> pasteIntoFrontmostApp;
    std::function<void(const std::vector<ClipItem>& items, bool sendEach)> startSequentialPaste;
    // Pastes the clips one after another into that window.
    std::function<void(const std::vector<ClipItem>& items, const WindowInfo& target)> pasteInto;
    std::function<bool()> pasteAccessAllowed;
    std::function<bool()> pasteAccessFixing;
    std::function<void()> fixPasteAccess;
    std::function<void()> refreshPasteAccess;

    // Pictures.
    std::function<std::optional<QString>(const std::vector<ClipItem>& pictures)> composeMoodBoardSVG;
    std::function<std::optional<QByteArray>(const std::vector<ClipItem>& pictures)> composeMoodBoardPNG;
    std::function<void(const QImage& image, std::function<void(std::optional<QImage>)> completion)> removeBackground;
    std::function<void(const std::string& filename, std::function<void(std::optional<std::string>)> completion)>
        recognizedText;

    // Messages, prompts and logs.
    std::function<void(const QString& message, const QString& icon)> toast;
    // The message is built only when the diagnostics log is on.
    std::function<void(const std::function<QString()>& message)> captureLog;
    std::function<void(const QString& line)> systemLog;
    std::function<std::optional<QString>(const QString& title, const QString& initial, const QString& confirm)>
        promptForName;
    std::function<std::optional<QString>(const QString& initial)> promptForNote;
    // The warning alert above the panels that asks before deleting clips: "Delete" (destructive)
    // or "Cancel"; true for Delete.
    std::function<bool(const QString& message, const QString& informative)> confirmDelete;
    std::function<void(const std::string& pinboard)> promptRenamePinboard;
    std::function<void(const std::string& pinboard)> confirmDeletePinboard;
    // Where to save a payload file, asked with a save dialog; nothing when cancelled.
    std::function<std::optional<QString>(const QString& title, const QString& proposedName)> chooseSaveLocation;
    std::function<void()> beep;

    // Dragging clips out: the window of another program under a point (Qt's global coordinates),
    // and the hint beside the pointer, with the icon of the program it names.
    std::function<std::optional<WindowInfo>(QPointF at)> dropTarget;
    std::function<void(const QString& message, const std::optional<WindowInfo>& app, QPointF near)> showDropHint;
    std::function<void()> hideDropHint;
    // Where the pointer is (Qt's global coordinates).
    std::function<QPointF()> pointerPosition;

    // Other windows and services. What opens a window that is not built shows disabled.
    AppWindows appWindows;
    // Opens an http or https address in the browser; other schemes do nothing.
    std::function<void(const QUrl& url)> openURL;
    std::function<void(std::optional<Uuid> clip)> openLibrary;
    std::function<void()> openSettings;
    std::function<void()> openPasteBoard;
    std::function<void()> quit;
    std::function<void()> showNotchZonePreview;
    std::function<std::vector<RunningApp>()> runningApps;
    // The reminder entries of a clip's menu.
    std::function<std::vector<MenuEntry>(const ClipItem& item)> reminderMenuItems;
    // The menu of a card's reminder badge.
    std::function<std::vector<MenuEntry>(const ClipItem& item)> reminderBadgeMenu;
    // Shows a menu at a point of the screen (Qt's global coordinates).
    std::function<void(MenuSpec menu, QPointF globalPosition)> presentMenu;

    // The calls as the popup's parts make them.
    Instant now() const;
    Calendar userCalendar() const;
    bool isPopupVisible() const;
    bool reducesMotion() const;
    // Plain text is wanted with Shift (a click; Alt and a click is the window manager's) or Alt
    // held (Ctrl+Alt+digit, Alt and a menu entry).
    bool plainTextHeld() const;
    void showToast(const QString& message, const QString& icon) const;
    void logCapture(const std::function<QString()>& message) const;
    // Hides the popup, not fast, with nothing to do after.
    void closePopup() const;
    void changeTipProgress(const std::function<void(HelperTipProgress&)>& change) const;
    // The clip of an id in the store, or nothing.
    const ClipItem* clip(const Uuid& id) const;
    const ClipItem* clip(const QString& id) const;
    // Writes the clipboard ourselves in one write, noted so that it is not captured.
    void writeOwnClipboard(QMimeData* data) const;
    void writeOwnText(const QString& text) const;
    void showMenu(MenuSpec menu, QPointF globalPosition) const;
};

}
