#pragma once

namespace morvel {

// One-sentence summaries of long texts come from an on-device language model; none ships on
// Linux, so the service reports itself unavailable and no summary is ever made.
struct ClipIntelligence {
    static constexpr bool isAvailable() { return false; }
};

}
