#pragma once
#include "core/sync/records/SyncRecord.h"

#include <map>
#include <string>
#include <vector>

namespace morvel {

// An in-memory cloud that merges whatever is pushed to it; the test bed for replicas.
class SimulatedCloud {
public:
    const std::map<std::string, SyncRecord>& records() const { return records_; }
    void push(const std::vector<SyncRecord>& incoming);
    std::vector<SyncRecord> all() const;

private:
    std::map<std::string, SyncRecord> records_;
};

}
