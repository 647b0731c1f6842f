#pragma once
#include "core/sync/records/SyncRecord.h"

#include <vector>

namespace morvel {

// What the sync coordinator holds its transport through.
class SyncTransport {
public:
    virtual ~SyncTransport() = default;
    // Hands records over for upload.
    virtual void send(const std::vector<SyncRecord>& records) = 0;
};

}
