/*
 * Builds the alert for a clip history that cannot be opened, and turns the button pressed into a
 * choice. It only asks: the file is not touched here, and acting on the answer is left to the
 * caller.
 */
#include "app/shell/StoreOpenAlert.h"
#include "app/shell/AlertDialog.h"
#include "app/shell/Alerts.h"

namespace morvel {

std::unique_ptr<AlertDialog> StoreOpenAlert::make(const QString& path, const QString& reason)
{
    auto alert = std::make_unique<AlertDialog>();
    alert->setWarningStyle(true);
    alert->setMessageText(QStringLiteral("Morvel can\u2019t open your clip history"));
    // Both texts go in with one arg() call, so a "%2" inside the reason is shown as it is and not
    // replaced by the path.
    alert->setInformativeText(QStringLiteral("The file of your clip history can\u2019t be used: %1.\n\n%2\n\n"
                                             "Quit, and the file stays as it is. Or start with an empty history: "
                                             "the old file is kept beside the new one, its name ending in "
                                             "\u201C.unreadable-\u201D and the time.")
                                  .arg(reason, path));
    alert->addButton(QStringLiteral("Quit Morvel"));
    alert->addButton(QStringLiteral("Start with an Empty History"));
    return alert;
}

StoreOpenChoice StoreOpenAlert::run(const QString& path, const QString& reason)
{
    const auto alert = make(path, reason);
    // Buttons count in the order make() adds them, so firstButton + 1 is the empty start; any
    // other result means quit.
    return Alerts::runAlertAbovePanels(*alert) == AlertDialog::firstButton + 1 ? StoreOpenChoice::startEmpty
                                                                               : StoreOpenChoice::quit;
}

}
