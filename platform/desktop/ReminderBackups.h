#pragma once
#include "core/base/Instant.h"
#include "core/base/Uuid.h"
#include "platform/desktop/Notifications.h"

#include <vector>

namespace morvel {

// Reminders left with the desktop, so that each still comes as a notification at its time while
// Morvel is not running; one per clip, until it is removed. Main thread; nothing waits.
class ReminderBackups {
public:
    struct Backup {
        Uuid clip;
        Instant fireAt;
        Notifications::Message message;
        bool operator==(const Backup&) const = default;
    };

    virtual ~ReminderBackups() = default;
    // Whether anything can be left (false: nothing is, and reminders wait for Morvel's next start).
    virtual bool available() const = 0;
    virtual void add(const Backup& backup) = 0;
    virtual void remove(const std::vector<Uuid>& clips) = 0;
    // Every backup left, by this run of Morvel or an earlier one.
    virtual void removeAll() = 0;
};

}
