#pragma once
#include <QString>
#include <functional>
#include <optional>

namespace morvel {

class AlertDialog;

// The answer of the clear-history confirmation.
enum class ClearHistoryChoice { cancel, clearKeepingPinned, clearIncludingPinned };

// The application's modal questions. Each runs above our floating panels (which go down to the
// normal level while it runs and come back after), and the popup stays open meanwhile. Main
// thread only.
struct Alerts {
    // Runs the alert modally and returns its answer (1000 for the first button, ...).
    static int runAlertAbovePanels(AlertDialog& alert);

    // The trimmed name, or nothing for Cancel or an empty name.
    static std::optional<QString> promptForName(const QString& title, const QString& initial, const QString& confirm);
    // Renames through `rename` when a different name comes back.
    static void promptRenamePinboard(const QString& name,
                                     const std::function<void(const QString& from, const QString& to)>& rename);
    // clipCount: the clips on the pinboard. Deletes through `remove` (with its clips or without).
    static void confirmDeletePinboard(const QString& name, int clipCount,
                                      const std::function<void(bool deletingClips)>& remove);
    // The trimmed note (empty: remove the note), or nothing for Cancel.
    static std::optional<QString> promptForNote(const QString& initial);
    static ClearHistoryChoice confirmClearHistory(int pinnedCount, int reminderCount);
};

}
