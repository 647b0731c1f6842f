#include "app/capture/DropTarget.h"

#include "core/paste/DropTargetPolicy.h"

namespace morvel {

DropTarget::DropTarget(WindowList& windows, std::int32_t ownPID) : windows_(windows), ownPID_(ownPID) {}

std::optional<WindowInfo> DropTarget::app(QPointF at) const
{
    // The window list and Qt share one y-down space; nothing to flip.
    const std::vector<ListedWindow> listed = windows_.frontToBack();
    std::vector<DropTargetPolicy::Window> windows;
    windows.reserve(listed.size());
    for (const ListedWindow& window : listed) {
        const QRect& f = window.frame;
        windows.push_back({static_cast<std::int32_t>(window.info.pid), window.layer,
                           Rect{double(f.x()), double(f.y()), double(f.width()), double(f.height())}});
    }
    const Point point{at.x(), at.y()};
    const auto pid = DropTargetPolicy::app(point, windows, ownPID_);
    if (!pid)
        return std::nullopt;
    // The policy names the program; its first window that the policy takes alone is the one it chose.
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (windows[i].pid == *pid && DropTargetPolicy::app(point, {windows[i]}, ownPID_))
            return listed[i].info;
    return std::nullopt;
}

}
