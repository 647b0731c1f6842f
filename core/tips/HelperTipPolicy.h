/*
 * Holds the thresholds and waiting times for tips, together with the questions that apply them to
 * a progress record. The functions are static and take the time and the on/off setting as
 * arguments, so an answer depends on nothing but its inputs. Some limits are applied by
 * HelperTipProgress while it records, so changing one alters what is counted as well as what is
 * shown.
 */
#pragma once
#include <cstdint>
#include <optional>

#include "core/base/Instant.h"
#include "core/tips/HelperTip.h"
#include "core/tips/HelperTipCardContext.h"
#include "core/tips/HelperTipProgress.h"

namespace morvel {

// Whether a helper tip may appear now, and which. Durations in seconds.
struct HelperTipPolicy {
    static constexpr double freshPeriod = 1209600;  // 14 days
    static constexpr double freshGap = 86400;       // 1 day
    static constexpr double quietGap = 604800;      // 7 days
    // Closes without a tip being used in between; the third one brings in quietGap.
    static constexpr std::int64_t closedBeforeQuiet = 3;
    static constexpr std::int64_t scrolledCards = 10;
    static constexpr std::int64_t pastesBeforePin = 3;
    // Compared with a zero-based position, so places 0, 1 and 2 count as early.
    static constexpr std::int64_t earlyCards = 3;
    static constexpr std::int64_t earlyPicksBeforeTip = 8;
    static constexpr std::int64_t busyOpens = 5;
    // Seconds an open stays in the list; busyOpens of them, the newest included, make the paste
    // board tip due.
    static constexpr double busyWindow = 120;
    static constexpr std::int64_t clipsBeforeJot = 5;
    static constexpr std::int64_t picturesBeforeAllClips = 3;
    static constexpr double reminderAfter = 604800;  // 7 days
    // Distinct clips counted before recordPick starts over with an empty map.
    static constexpr std::int64_t rememberedClips = 500;

    static double gap(const HelperTipProgress& progress, Instant now);
    static bool isTime(const HelperTipProgress& progress, bool tipsOn, Instant now);
    static bool canShow(HelperTip tip, const HelperTipProgress& progress, bool tipsOn, Instant now);
    static std::optional<HelperTip> dueOnCard(const HelperTipCardContext& context, const HelperTipProgress& progress,
                                              bool tipsOn, Instant now);
    static std::optional<HelperTip> dueAfterScroll(std::int64_t farthestCard, bool searching,
                                                   const HelperTipProgress& progress, bool tipsOn, Instant now);
    static std::optional<HelperTip> dueInSelection(std::int64_t selected, std::int64_t pictures,
                                                   const HelperTipProgress& progress, bool tipsOn, Instant now);
};

}
