#pragma once
#include "platform/cloud/CloudDatabase.h"

#include <cstdio>

namespace morvel {

// A check of the sync set-up from a terminal: a server is set up, the account answers, the zone can be
// saved and a record saved and removed in it. One line per step on `out`; the status names the first
// step that failed: 0 all passed, 2 no server set up, 3 the account, 4 the zone, 5 the record, 6 the
// clean-up.
struct CloudProbe {
    static constexpr const char* variable = "MORVEL_ICLOUD_PROBE";
    static bool requested();
    static int run(CloudDatabase& database, bool configured, std::FILE* out);
};

}
