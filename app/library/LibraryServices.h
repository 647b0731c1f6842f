#pragma once
#include "core/base/Calendar.h"
#include "core/base/Instant.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace morvel {

class AppDefaults;
class ClipboardStore;
class ClipSearchIndex;

// What the library's controller uses from outside. An empty function does nothing and answers the
// neutral value, so a test gives only what it needs.
struct LibraryServices {
    ClipboardStore& store;
    AppDefaults& defaults;
    ClipSearchIndex& searchIndex;
    std::function<Instant()> now;
    std::function<Calendar()> calendar;
    // The warning that asks before several clips are deleted: true for "Delete".
    std::function<bool(const QString& message, const QString& informative)> confirmDelete;
    // How a search, or the board's measuring of texts, runs, once per job (LatestJobRunner's Run):
    // empty, on a thread of its own.
    std::function<void(std::function<void()> job)> runSearch;
    // A picture's "<width>×<height>", read from its file's header.
    std::function<std::optional<std::string>(const std::string& filename)> pixelDimensions;
};

}
