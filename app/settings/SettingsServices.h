#pragma once
#include "app/shell/Alerts.h"
#include "platform/windows/WindowList.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace morvel {

class BrowserBridge;
class ClipboardStore;
class Clock;
class HotkeyManager;
class SettingsStore;

// Everything the settings window uses from outside. A service that is not there yet answers
// nullptr, and an empty function does nothing (or gives the neutral answer noted beside it), so a
// test builds the window with only what it needs.
struct SettingsServices {
    SettingsStore& settings;
    const Clock& clock;
    // The clip store once it is open.
    std::function<ClipboardStore*()> store = {};
    // The browser bridge once it runs.
    std::function<BrowserBridge*()> bridge = {};
    // The hotkey manager, for the shortcut rows (none: no rows).
    std::function<HotkeyManager*()> hotkeys = {};
    // Makes the Sync pane's view object, owned by `parent` (nullptr: no Sync pane yet).
    std::function<QObject*(QObject* parent)> makeSyncPane = {};
    // Makes the updates section's view object, owned by `parent` (nullptr: no updates section).
    std::function<QObject*(QObject* parent)> makeUpdatesSection = {};
    // Make the Opening pane's hover pickers' view objects, owned by `parent` (nullptr: not shown).
    std::function<QObject*(QObject* parent)> makeHoverScreensPicker = {};
    std::function<QObject*(QObject* parent)> makeHoverPlacementPicker = {};
    // Flashes the hover zones on the screen under the pointer.
    std::function<void()> flashHoverZones = {};
    // Whether the Sync section is listed (empty: not).
    std::function<bool()> syncListed = {};
    // Whether pasting for the user is possible (empty: yes).
    std::function<bool()> accessibilityTrusted = {};
    std::function<void()> openAccessibilitySettings = {};
    // Whether reminders may reach the user as notifications: true, false, or not known.
    std::function<std::optional<bool>()> notificationsAllowed = {};
    std::function<void()> openNotificationSettings = {};
    // The windows open now, frontmost first (empty: none).
    std::function<std::vector<ListedWindow>()> openWindows = {};
    // The modal questions (empty: cancelled).
    std::function<ClearHistoryChoice(int pinnedCount, int reminderCount)> confirmClearHistory = {};
    std::function<void(const QString& name, int clipCount, const std::function<void(bool deletingClips)>& remove)>
        confirmDeletePinboard = {};
    // The popup shows the mat as it changes (the status bar's preview and its room beside the window).
    std::function<void()> previewSkinChange = {};
    std::function<void()> makeRoomForPreview = {};
    // Opens the jot panel's placement mode.
    std::function<void()> presentJotPlacement = {};
};

}
