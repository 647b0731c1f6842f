#pragma once
#include "app/capture/CaptureServices.h"
#include "core/paste/PasteTargetKind.h"
#include "platform/windows/ActiveWindowTracker.h"

#include <QString>
#include <optional>
#include <set>
#include <string>

namespace morvel {

// What has the keyboard focus in the program a paste would go to (the active one, or the last
// active one that is not ours while ours is in front): a place that takes typed text, a program
// without one, or nothing at all. A fresh probe on each call, bounded by a 0.25 s time-out per
// request. Without an accessibility tree the answer is `unknown`, which never blocks a paste.
class PasteTargetResolver {
public:
    static constexpr double messagingTimeout = 0.25;

    struct Focus {
        PasteTargetKind kind = PasteTargetKind::unknown;
        bool nothingFocused = false;
        std::optional<std::string> frontmostAppID;
        bool operator==(const Focus&) const = default;
    };

    // ownAppID: this program's own desktop id.
    PasteTargetResolver(CaptureServices services, std::string ownAppID);

    PasteTargetKind current();
    Focus focus();

    // AT-SPI role names that count as a text place.
    static const std::set<QString>& textRoles();

private:
    bool isOwn(const WindowInfo& window) const;
    PasteTargetKind classify(const WindowInfo& front, bool& nothingFocused);

    CaptureServices services_;
    std::string ownAppID_;
};

}
