/*
 * Accepts only the 36-character UUID text form with upper-case hex digits; lower-case digits fail,
 * so one id cannot pass in two spellings.
 */
#include "core/sync/SyncRecordId.h"

namespace morvel {

bool SyncRecordId::isCanonical(std::string_view id)
{
    if (id.size() != 36)
        return false;
    for (size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

}
