/*
 * Decides which tip is due at three moments: on a card, after scrolling and in a selection. Each
 * moment checks its own trigger first and then asks canShow, which combines the waiting time
 * shared by the tips with the sets of tips already shown or used. Nothing is recorded here, so the
 * caller has to record a shown tip in the progress for the wait to begin.
 */
#include "core/tips/HelperTipPolicy.h"

namespace morvel {

double HelperTipPolicy::gap(const HelperTipProgress& progress, Instant now)
{
    // Tested before the age of the install, so three closes in a row slow the tips down even in
    // the first days. recordUsed sets the count back to zero.
    if (progress.closedInARow >= closedBeforeQuiet)
        return quietGap;
    if (!progress.firstSeen)
        return freshGap;
    // First seen 10 days ago gives a wait of one day; 15 days ago gives seven.
    return now - *progress.firstSeen <= freshPeriod ? freshGap : quietGap;
}

bool HelperTipPolicy::isTime(const HelperTipProgress& progress, bool tipsOn, Instant now)
{
    if (!tipsOn)
        return false;
    // With no tip shown yet there is nothing to wait for.
    if (!progress.lastShownAt)
        return true;
    return gap(progress, now) <= now - *progress.lastShownAt;
}

bool HelperTipPolicy::canShow(HelperTip tip, const HelperTipProgress& progress, bool tipsOn, Instant now)
{
    return isTime(progress, tipsOn, now) && !progress.shown.contains(tip) && !progress.used.contains(tip);
}

std::optional<HelperTip> HelperTipPolicy::dueOnCard(const HelperTipCardContext& context,
                                                    const HelperTipProgress& progress, bool tipsOn, Instant now)
{
    if (!tipsOn)
        return std::nullopt;
    const auto count = progress.pasteCounts.find(context.clipID);
    // The order is the priority: the first entry that is due, available and not yet shown or used
    // wins. The pin entry tests the iterator against end() before reading the count, because a
    // clip never pasted has no entry.
    const std::pair<HelperTip, bool> candidates[] = {
        {HelperTip::pin,
         !context.clipIsPinned && count != progress.pasteCounts.end() && count->second >= pastesBeforePin},
        {HelperTip::quickPaste, progress.earlyPicks >= earlyPicksBeforeTip},
        {HelperTip::pasteBoard, static_cast<std::int64_t>(progress.opens.size()) >= busyOpens},
        {HelperTip::jot, !context.jotIsOn && context.clipCount >= clipsBeforeJot},
        {HelperTip::allClips, context.pictureCount >= picturesBeforeAllClips},
        {HelperTip::reminders, progress.firstSeen && now - *progress.firstSeen >= reminderAfter},
    };
    for (const auto& [tip, due] : candidates) {
        if (due && !context.unavailable.contains(tip) && canShow(tip, progress, tipsOn, now))
            return tip;
    }
    return std::nullopt;
}

std::optional<HelperTip> HelperTipPolicy::dueAfterScroll(std::int64_t farthestCard, bool searching,
                                                         const HelperTipProgress& progress, bool tipsOn, Instant now)
{
    if (searching || farthestCard < scrolledCards || !tipsOn)
        return std::nullopt;
    if (canShow(HelperTip::search, progress, tipsOn, now))
        return HelperTip::search;
    return std::nullopt;
}

std::optional<HelperTip> HelperTipPolicy::dueInSelection(std::int64_t selected, std::int64_t pictures,
                                                         const HelperTipProgress& progress, bool tipsOn, Instant now)
{
    if (selected < 2 || !tipsOn)
        return std::nullopt;
    // Two pictures also satisfy the drag-out tip, so the more specific one goes first; once it has
    // been shown or used, a later selection can reach drag-out.
    if (pictures >= 2 && canShow(HelperTip::moodboard, progress, tipsOn, now))
        return HelperTip::moodboard;
    if (canShow(HelperTip::dragOut, progress, tipsOn, now))
        return HelperTip::dragOut;
    return std::nullopt;
}

}
