/*
 * Turns a status kind into a short badge label; only a failure looks further, at the kind of its
 * UpdateFailure, to choose between two labels.
 */
#include "core/updates/UpdateStatus.h"

namespace morvel {

std::string UpdateStatus::badgeTitle() const
{
    switch (kind) {
    case Case::available:
        return "Update available";
    case Case::failed:
        return failure.kind == UpdateFailure::Case::notInApplications ? "Can't update here" : "Couldn't check";
    case Case::unknown:
        return "Not checked yet";
    case Case::checking:
        return "Checking\u2026";
    case Case::upToDate:
        break;
    }
    return "Up to date";
}

}
