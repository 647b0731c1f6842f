#pragma once
#include <vector>

#include "core/paste/PasteKind.h"

namespace morvel {

// Pacing of a sequential paste: a lead-in, then a pause after each paste by the kind just pasted,
// all scaled by the user's multiplier (seconds).
struct SequentialPastePolicy {
    static constexpr double minMultiplier = 0.5;
    static constexpr double maxMultiplier = 3.0;
    static constexpr double defaultMultiplier = 1.0;
    static constexpr double baseLeadIn = 0.4;

    static double clampMultiplier(double multiplier);
    static double pause(PasteKind kind);
    static double delay(PasteKind after, double multiplier);
    static double leadIn(double multiplier);
    // One wait per clip: entry i is waited before clip i is pasted.
    static std::vector<double> schedule(const std::vector<PasteKind>& kinds, double multiplier);
    static double totalDuration(const std::vector<PasteKind>& kinds, double multiplier);
};

}
