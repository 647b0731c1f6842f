#pragma once
#include "platform/windows/WindowList.h"

#include <QPointF>
#include <cstdint>
#include <optional>
#include <unistd.h>

namespace morvel {

// Which program a drag is over: the frontmost ordinary window of another program under the
// pointer. Our own windows (the popup, the drop hint) never count.
class DropTarget {
public:
    explicit DropTarget(WindowList& windows, std::int32_t ownPID = ::getpid());

    // The window of another program under a point in Qt's global coordinates, nothing when none.
    std::optional<WindowInfo> app(QPointF at) const;

private:
    WindowList& windows_;
    std::int32_t ownPID_;
};

}
