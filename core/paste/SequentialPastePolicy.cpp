/*
 * Turns a list of clip kinds into waits in seconds, each scaled by a multiplier that is first
 * brought into range.
 */
#include "core/paste/SequentialPastePolicy.h"

#include <cmath>

namespace morvel {

double SequentialPastePolicy::clampMultiplier(double multiplier)
{
    // NaN compares false with both bounds and would slip through to the waits. Infinity also ends
    // here, so it gives 1.0, not the maximum.
    if (!std::isfinite(multiplier))
        return defaultMultiplier;
    if (multiplier <= minMultiplier)
        return minMultiplier;
    if (multiplier > maxMultiplier)
        return maxMultiplier;
    return multiplier;
}

double SequentialPastePolicy::pause(PasteKind kind)
{
    switch (kind) {
    case PasteKind::text:
        return 0.35;
    case PasteKind::visual:
        return 0.9;
    case PasteKind::media:
        return 1.2;
    }
    return 0.35;
}

double SequentialPastePolicy::delay(PasteKind after, double multiplier)
{
    return pause(after) * clampMultiplier(multiplier);
}

double SequentialPastePolicy::leadIn(double multiplier) { return baseLeadIn * clampMultiplier(multiplier); }

std::vector<double> SequentialPastePolicy::schedule(const std::vector<PasteKind>& kinds, double multiplier)
{
    std::vector<double> waits;
    if (kinds.empty())
        return waits;
    waits.reserve(kinds.size());
    waits.push_back(leadIn(multiplier));
    // The last clip's kind adds no wait because nothing follows it. Text, media, visual at
    // multiplier 2 gives 0.8, 0.7 and 2.4, 3.9 in total.
    for (std::size_t i = 0; i + 1 < kinds.size(); ++i)
        waits.push_back(delay(kinds[i], multiplier));
    return waits;
}

double SequentialPastePolicy::totalDuration(const std::vector<PasteKind>& kinds, double multiplier)
{
    double total = 0;
    for (double wait : schedule(kinds, multiplier))
        total += wait;
    return total;
}

}
