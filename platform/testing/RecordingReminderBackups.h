/*
 * Plays the reminder backups for tests with a map that holds the latest backup of each clip.
 */
#pragma once
#include "platform/desktop/ReminderBackups.h"

#include <map>

namespace morvel {

// Keeps the backups left, by clip, and counts the calls.
class RecordingReminderBackups final : public ReminderBackups {
public:
    bool available() const override { return availableNow; }
    void add(const Backup& backup) override
    {
        pending[backup.clip] = backup;
        // Counts a replaced backup too, so `adds` can exceed the size of `pending`.
        ++adds;
    }
    void remove(const std::vector<Uuid>& clips) override
    {
        for (const Uuid& clip : clips)
            pending.erase(clip);
        // Counts calls, not clips: removing three clips at once adds one.
        ++removals;
    }
    void removeAll() override
    {
        pending.clear();
        ++clearings;
    }

    // Only changes what available() says; add and the removals work the same when it is false.
    bool availableNow = true;
    std::map<Uuid, Backup> pending;
    int adds = 0;
    int removals = 0;
    int clearings = 0;
};

}
