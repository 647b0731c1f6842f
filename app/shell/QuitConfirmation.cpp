#include "app/shell/QuitConfirmation.h"
#include "app/shell/AlertDialog.h"
#include "app/shell/tray/ClipPanel.h"
#include "app/shell/tray/StatusBarController.h"
#include "platform/Scheduler.h"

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
    AlertDialog alert;
    alert.setMessageText(QStringLiteral("Are you sure you want to quit Morvel?"));
    alert.setInformativeText(QStringLiteral("Anything you copy won't be saved until you open Morvel again."));
    alert.addButton(QStringLiteral("Quit"));
    alert.addButton(QStringLiteral("Cancel"));
    if (alert.exec() == AlertDialog::firstButton)
        s_.terminate();
}

}
