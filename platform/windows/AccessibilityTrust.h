#pragma once
#include <QString>

namespace morvel {

// Whether this program may post key events into other programs' windows (what pasting needs).
class AccessibilityTrust {
public:
    virtual ~AccessibilityTrust() = default;
    virtual bool isTrusted() = 0;
    // Why it may not, for the log and the user; empty while it may.
    virtual QString explanation() = 0;
};

}
