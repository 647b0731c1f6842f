/*
 * Picks one of three routes in confirmAndQuit(): end at once, hide the popup and ask later, or ask
 * now. ask() then shows one of two alerts, and terminate() follows only the button that quits. The
 * onboardingVisible and unsaved callbacks may be empty; terminate is called unchecked, so it must
 * be set.
 */
#include "app/shell/QuitConfirmation.h"
#include "app/shell/AlertDialog.h"
#include "app/shell/tray/ClipPanel.h"
#include "app/shell/tray/StatusBarController.h"
#include "platform/time/Scheduler.h"

#include <QPointer>

namespace morvel {

QuitConfirmation::QuitConfirmation(Services services, QObject* parent) : QObject(parent), s_(std::move(services)) {}

void QuitConfirmation::confirmAndQuit()
{
    if (s_.onboardingVisible && s_.onboardingVisible()) {
        s_.terminate();
        return;
    }
    const ClipPanel* panel = s_.statusBar.popupPanel();
    if (panel && panel->isVisible()) {
        s_.statusBar.hidePopup(false);
        // The token is not kept, so the call cannot be cancelled; the guarded pointer makes it do
        // nothing if this object is gone by then.
        QPointer<QuitConfirmation> self(this);
        s_.scheduler.schedule(0.35, [self] {
            if (self)
                self->ask();
        });
        return;
    }
    ask();
}

// Runs directly, not above the panels: none is open by now.
void QuitConfirmation::ask()
{
    // Counted when the question is put, after a popup's delay, so the number is current. Zero
    // clips leads to the ordinary question below.
    if (const Unsaved unsaved = s_.unsaved ? s_.unsaved() : Unsaved{}; unsaved.clips > 0) {
        AlertDialog alert;
        alert.setWarningStyle(true);
        if (unsaved.clips == 1) {
            alert.setMessageText(QStringLiteral("Quit and lose a clip?"));
            alert.setInformativeText(QStringLiteral("A clip couldn\u2019t be saved (%1). Morvel tries again while it "
                                                    "runs; if you quit now, it\u2019s lost.")
                                         .arg(unsaved.reason));
        } else {
            alert.setMessageText(QStringLiteral("Quit and lose %1 clips?").arg(unsaved.clips));
            alert.setInformativeText(QStringLiteral("%1 clips couldn\u2019t be saved (%2). Morvel tries again while "
                                                    "it runs; if you quit now, they\u2019re lost.")
                                         .arg(unsaved.clips)
                                         .arg(unsaved.reason));
        }
        alert.addButton(QStringLiteral("Cancel"));
        alert.addButton(QStringLiteral("Quit Anyway"), true);
        // Results follow the order the buttons were added: Cancel is firstButton here and Quit
        // Anyway the one after it, the reverse of the ordinary question.
        if (alert.exec() == AlertDialog::firstButton + 1)
            s_.terminate();
        return;
    }
    AlertDialog alert;
    alert.setMessageText(QStringLiteral("Are you sure you want to quit Morvel?"));
    alert.setInformativeText(QStringLiteral("Anything you copy won't be saved until you open Morvel again."));
    alert.addButton(QStringLiteral("Quit"));
    alert.addButton(QStringLiteral("Cancel"));
    if (alert.exec() == AlertDialog::firstButton)
        s_.terminate();
}

}
