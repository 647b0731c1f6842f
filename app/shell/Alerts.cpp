/*
 * Asks the modal questions for renaming and deleting pinboards, editing a note and clearing the
 * history. A question builds an AlertDialog on the stack, adds its buttons and passes it to
 * runAlertAbovePanels, which blocks until there is an answer. Answers are codes counted up from
 * AlertDialog::firstButton in the order of the addButton calls, so moving a button changes what
 * the comparisons after the run mean. Results go back as an optional, as an enum, or through a
 * callback that runs before the function returns.
 */
#include "app/shell/Alerts.h"
#include "app/shell/AlertDialog.h"
#include "app/shell/MorvelAlerts.h"
#include "app/shell/WindowLevels.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QWindow>
#include <utility>
#include <vector>

namespace morvel {

int Alerts::runAlertAbovePanels(AlertDialog& alert)
{
    MorvelAlerts::began();
    // Floating panels would hide the alert: they go down to the normal level while it runs.
    std::vector<std::pair<QWindow*, int>> lowered;
    // The windows are collected with their current levels before any level changes. Hidden
    // windows, and those at modalPanel or lower, are not recorded, so they are neither lowered nor
    // touched afterwards.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        const int level = WindowLevels::level(*window);
        if (window->isVisible() && level > WindowLevels::modalPanel)
            lowered.emplace_back(window, level);
    }
    for (const auto& [window, level] : lowered)
        WindowLevels::set(*window, WindowLevels::normal);
    const int response = alert.exec();
    // The saved level goes back rather than a fixed one, because the lowered windows may have
    // stood at different levels. This comes before ended(), so the panels are back in place by the
    // time the alert is reported as over.
    for (const auto& [window, level] : lowered)
        WindowLevels::set(*window, level);
    MorvelAlerts::ended();
    return response;
}

std::optional<QString> Alerts::promptForName(const QString& title, const QString& initial, const QString& confirm)
{
    AlertDialog alert;
    alert.setMessageText(title);
    alert.addButton(confirm);
    alert.addButton(QStringLiteral("Cancel"));
    auto* field = new QLineEdit(initial);
    field->setFixedSize(220, 24);
    alert.setAccessory(field);
    if (runAlertAbovePanels(alert) != AlertDialog::firstButton)
        return std::nullopt;
    // The field is read while the alert is still in scope. Trimming comes before the empty test,
    // so a name of spaces alone gives the same result as Cancel.
    const QString name = field->text().trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

void Alerts::promptRenamePinboard(const QString& name,
                                  const std::function<void(const QString& from, const QString& to)>& rename)
{
    const auto newName = promptForName(QStringLiteral("Rename \u201C") + name + QStringLiteral("\u201D"), name,
                                       QStringLiteral("Rename"));
    // The comparison uses the trimmed answer: for "Work", typing " Work " changes nothing, while
    // "work" is a rename because QString compares case-sensitively.
    if (newName && *newName != name)
        rename(name, *newName);
}

void Alerts::confirmDeletePinboard(const QString& name, int clipCount,
                                   const std::function<void(bool deletingClips)>& remove)
{
    AlertDialog alert;
    alert.setWarningStyle(true);
    alert.setMessageText(QStringLiteral("Delete the pinboard \u201C") + name + QStringLiteral("\u201D?"));
    // An empty pinboard has no clips to decide about, so two buttons do, and here the first one is
    // Delete. In the longer form below the first button is Keep Clips; both pass false to
    // `remove`.
    if (clipCount == 0) {
        alert.setInformativeText(QStringLiteral("It's empty, so nothing else changes."));
        alert.addButton(QStringLiteral("Delete"), true);
        alert.addButton(QStringLiteral("Cancel"));
        if (runAlertAbovePanels(alert) == AlertDialog::firstButton)
            remove(false);
        return;
    }
    const QString clips = clipCount == 1 ? QStringLiteral("1 clip") : QString::number(clipCount) + " clips";
    alert.setInformativeText(QStringLiteral("The ") + clips
                             + " in it can stay in your history, or be deleted with it. Deleting can't be undone.");
    alert.addButton(QStringLiteral("Keep Clips"));
    alert.addButton(QStringLiteral("Delete Clips Too"), true);
    alert.addButton(QStringLiteral("Cancel"));
    const int response = runAlertAbovePanels(alert);
    // With the first button at 1000, Keep Clips is 1000, Delete Clips Too is 1001 and Cancel is
    // 1002. The first two both call `remove`, with false or true for the clips; other answers
    // leave the pinboard alone.
    if (response == AlertDialog::firstButton)
        remove(false);
    else if (response == AlertDialog::firstButton + 1)
        remove(true);
}

// Unlike promptForName, saving an empty text returns an empty string and not nullopt, so the
// caller can tell removing the note from cancelling.
std::optional<QString> Alerts::promptForNote(const QString& initial)
{
    AlertDialog alert;
    alert.setMessageText(initial.isEmpty() ? QStringLiteral("Add Note") : QStringLiteral("Edit Note"));
    alert.setInformativeText(QStringLiteral("Notes are searchable \u2014 write what you'd search for later."));
    alert.addButton(QStringLiteral("Save"));
    alert.addButton(QStringLiteral("Cancel"));
    auto* text = new QPlainTextEdit;
    text->setPlainText(initial);
    text->setFixedSize(300, 92);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab moves on to the next control instead of typing a tab character, which keeps the buttons
    // reachable from the keyboard.
    text->setTabChangesFocus(true);
    QFont font = text->font();
    font.setPixelSize(12);
    text->setFont(font);
    // Text inset: 4 points across, 6 down (the frame adds the other 2).
    text->document()->setDocumentMargin(4);
    text->setContentsMargins(0, 2, 0, 2);
    // The caret starts behind the existing text, so typing adds to the note.
    text->moveCursor(QTextCursor::End);
    alert.setAccessory(text);
    if (runAlertAbovePanels(alert) != AlertDialog::firstButton)
        return std::nullopt;
    return text->toPlainText().trimmed();
}

ClearHistoryChoice Alerts::confirmClearHistory(int pinnedCount, int reminderCount)
{
    AlertDialog alert;
    alert.setWarningStyle(true);
    alert.setMessageText(QStringLiteral("Clear history?"));
    // Holds the phrases for what the clearing spares; a count of zero adds none. With 2 pinned and
    // 1 reminder the text reads "except your 2 pinned clips and 1 clip with a reminder" and the
    // box "Also delete those". With 1 pinned alone the box names it: "Also delete my 1 pinned
    // clip".
    QStringList kept;
    if (pinnedCount == 1)
        kept << QStringLiteral("1 pinned clip");
    else if (pinnedCount > 1)
        kept << QString::number(pinnedCount) + " pinned clips";
    if (reminderCount == 1)
        kept << QStringLiteral("1 clip with a reminder");
    else if (reminderCount > 1)
        kept << QString::number(reminderCount) + " clips with reminders";
    if (kept.isEmpty()) {
        alert.setInformativeText(QStringLiteral("This removes everything you've copied. This can't be undone."));
    } else {
        alert.setInformativeText(QStringLiteral("This removes everything you've copied, except your ")
                                 + kept.join(QStringLiteral(" and ")) + ". This can't be undone.");
        alert.showCheckBox(kept.size() == 1 ? QStringLiteral("Also delete my ") + kept.first()
                                            : QStringLiteral("Also delete those"));
    }
    alert.addButton(QStringLiteral("Clear History"), true);
    alert.addButton(QStringLiteral("Cancel"));
    if (runAlertAbovePanels(alert) != AlertDialog::firstButton)
        return ClearHistoryChoice::cancel;
    return alert.checkBoxTicked() ? ClearHistoryChoice::clearIncludingPinned : ClearHistoryChoice::clearKeepingPinned;
}

}
