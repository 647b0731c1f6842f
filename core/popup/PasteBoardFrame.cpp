/*
 * Reads and writes the saved frame as text and fits a frame onto a screen.
 */
#include "core/popup/PasteBoardFrame.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace morvel {

std::string PasteBoardFrame::encoded(const Rect& frame)
{
    std::ostringstream text;
    text << frame.x << ' ' << frame.y << ' ' << frame.width << ' ' << frame.height;
    return text.str();
}

std::optional<Rect> PasteBoardFrame::decoded(std::string_view text)
{
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    Rect frame;
    if (!(in >> frame.x >> frame.y >> frame.width >> frame.height))
        return std::nullopt;
    in >> std::ws;
    // Trailing blanks are fine, but a fifth token leaves the stream short of its end and rejects
    // the whole text.
    if (!in.eof())
        return std::nullopt;
    for (const double value : {frame.x, frame.y, frame.width, frame.height})
        if (!std::isfinite(value))
            return std::nullopt;
    if (frame.width <= 0 || frame.height <= 0)
        return std::nullopt;
    return frame;
}

Rect PasteBoardFrame::clampedInto(const Rect& frame, const Rect& screen)
{
    Rect moved = frame;
    // The minimum is applied last so that it wins for an oversized frame: width 1200 on a screen
    // from 0 to 1000 gives at most -200, then 0.
    moved.x = std::max(screen.minX(), std::min(screen.maxX() - frame.width, frame.x));
    moved.y = std::max(screen.minY(), std::min(screen.maxY() - frame.height, frame.y));
    return moved;
}

}
