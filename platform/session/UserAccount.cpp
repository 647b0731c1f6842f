/*
 * Reads the full name of the process's user from the account database.
 */
#include "platform/session/UserAccount.h"

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace morvel {

std::optional<std::string> UserAccount::fullName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may answer -1 for no fixed limit; 16384 bytes are used then.
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_gecos)
        return std::nullopt;
    std::string name(found->pw_gecos);
    // "Full Name,Room 5" gives "Full Name"; without a comma the whole text stays.
    name = name.substr(0, name.find(','));
    if (name.empty())
        return std::nullopt;
    return name;
}

}
