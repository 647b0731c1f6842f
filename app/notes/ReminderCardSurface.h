#pragma once
#include "core/base/Uuid.h"

#include <vector>

namespace morvel {

// The in-app card that shows due reminders while the person is at the computer.
class ReminderCardSurface {
public:
    virtual ~ReminderCardSurface() = default;
    // Drops clips that are gone or whose reminder was dealt with.
    virtual void prune() = 0;
    virtual void show(const std::vector<Uuid>& ids, bool whileAway) = 0;
    virtual void remove(const Uuid& id) = 0;
};

}
