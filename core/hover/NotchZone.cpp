/*
 * Computes the hover strips along the top edge and tests points against them. rects derives
 * everything from the current fields on each call, and rect and contains go through it, so they
 * can't disagree about the horizontal extent.
 */
#include "core/hover/NotchZone.h"

#include <algorithm>
#include <cmath>

namespace morvel {

NotchZone::Span NotchZone::notchSpan() const
{
    if (notch && notch->lower < notch->upper)
        return *notch;
    return {screen.midX() - virtualNotchWidth / 2, screen.midX() + virtualNotchWidth / 2};
}

std::vector<Rect> NotchZone::rects() const
{
    const double top = screen.maxY() - height;
    if (placement == ZonePlacement::middle)
        return {Rect{screen.midX() - width / 2, top, width, height}};

    // On a screen from 0 to 1440 with no notch the span is 620 to 820, giving strips 556 to 616
    // and 824 to 884.
    const Span span = notchSpan();
    std::vector<Rect> result;
    if (placement == ZonePlacement::leftOfNotch || placement == ZonePlacement::bothSides) {
        const double e = span.lower - notchGap;
        const double s = std::max(screen.minX(), e - sideWidth);
        // A strip cut by the screen edge to under one point is dropped, so the result can be
        // empty.
        if (e - s >= 1.0)
            result.push_back({s, top, e - s, height});
    }
    if (placement == ZonePlacement::rightOfNotch || placement == ZonePlacement::bothSides) {
        const double s = span.upper + notchGap;
        const double e = std::min(s + sideWidth, screen.maxX());
        if (e - s >= 1.0)
            result.push_back({s, top, e - s, height});
    }
    return result;
}

Rect NotchZone::rect() const
{
    const auto all = rects();
    return all.empty() ? Rect{} : all.front();
}

bool NotchZone::contains(Point point) const
{
    if (!(point.y > screen.maxY() - height))
        return false;  // no upper bound: above the top edge counts
    for (const Rect& r : rects()) {
        // Both side edges are excluded.
        if (r.minX() < point.x && point.x < r.maxX())
            return true;
    }
    return false;
}

std::optional<NotchZone::Span> NotchZone::notchSpan(const Rect& screen, const std::optional<Rect>& left,
                                                    const std::optional<Rect>& right)
{
    const auto empty = [](const Rect& r) { return !(r.width > 0) || !(r.height > 0); };
    if (!left || !right || empty(*left) || empty(*right))
        return std::nullopt;
    // A left area that starts at the screen's own left edge is already global; otherwise both are
    // shifted. With minX 1440, a left area from 0 to 600 puts the notch's start at 2040.
    const double offset = std::fabs(left->minX() - screen.minX()) < 1.0 ? 0 : screen.minX();
    const double lower = offset + left->maxX();
    const double upper = offset + right->minX();
    if (upper - lower >= 1.0)
        return Span{lower, upper};
    return std::nullopt;
}

}
