#pragma once
#include "app/shell/AppMover.h"
#include "core/shell/AppPlace.h"

#include <QString>

namespace morvel {

// The window that asks whether to move Morvel into the Applications folder: a picture of the
// program travelling into the folder, a title, why, "Move to Applications" (Return) and a quiet
// "Not now" or "Cancel" (Escape). Modal; it has no close button.
struct MoveToApplicationsWindow {
    // True when the user chose to move.
    static bool ask(const AppPlace& place, MoveContext context);
    static QString subtitle(const AppPlace& place, MoveContext context);
    static QString quietChoice(MoveContext context);
};

}
