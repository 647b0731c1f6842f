/*
 * Sorts an update error into one of three cases and gives each a message telling the user what to
 * do next.
 */
#include "core/updates/UpdateFailure.h"

#include <algorithm>

#include "core/shell/AppLocationPolicy.h"

namespace morvel {

UpdateFailure UpdateFailure::classify(std::string_view domain, long long code,
                                      const std::optional<std::string>& underlyingDomain)
{
    const auto& codes = notInApplicationsCodes;
    // Tested first, so a location error stays one even when its underlying error comes from the
    // network domain.
    if (domain == updaterDomain && std::find(codes.begin(), codes.end(), code) != codes.end()) {
        return notInApplications();
    }
    // The underlying domain matters when a network error arrives wrapped in an error of another
    // domain.
    if (domain == urlDomain || (underlyingDomain && *underlyingDomain == urlDomain))
        return offline();
    return other();
}

std::string UpdateFailure::explanation(const AppPlace& place) const
{
    switch (kind) {
    case Case::notInApplications:
        return "Morvel is running from " + AppLocationPolicy::describe(place)
               + ", so it can't update itself. Move it to Applications.";
    case Case::offline:
        return "Can't reach the update server. Check your internet, or a VPN or firewall app.";
    case Case::other:
        break;
    }
    return "Something went wrong while checking. Try again in a little while.";
}

}
