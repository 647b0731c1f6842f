/*
 * Checks when a helper tip may appear and which one is chosen. HelperTipProgress records opens,
 * picks, shown, closed and used tips, and is saved as JSON; HelperTipPolicy reads that state with
 * the current time and a context to name one tip or none. Many policy tests set the progress
 * fields directly instead of replaying events, so they depend on the meaning of each field and not
 * on how it was filled.
 */
#include <gtest/gtest.h>

#include "core/tips/HelperTipPolicy.h"
#include "core/tips/HelperTipProgress.h"

namespace morvel {
namespace {

constexpr double day = 86400;
// A thousand days leaves room to subtract the longest span used here, 20 days, and still have a
// positive time.
constexpr Instant now = 1000 * day;

TEST(HelperTipProgressTest, TipNames)
{
    // Tip names are part of the saved JSON, so a tip whose name does not read back would make
    // saved progress unreadable.
    for (HelperTip tip : allHelperTips())
        EXPECT_EQ(helperTipFromString(toString(tip)), tip);
    EXPECT_EQ(helperTipFromString("Pin"), std::nullopt);
    EXPECT_EQ(toString(HelperTip::largePreview), "largePreview");
}

TEST(HelperTipProgressTest, OpensKeepTheLastTwoMinutes)
{
    HelperTipProgress p;
    // At 130 the open at 0 is 130 seconds old and is dropped, while the one at 50 is 80 seconds
    // old and stays.
    for (Instant t : {0.0, 50.0, 130.0})
        p.recordOpen(t);
    EXPECT_EQ(p.opens, (std::vector<Instant>{50, 130}));
    p.recordOpen(140);
    EXPECT_EQ(p.opens, (std::vector<Instant>{50, 130, 140}));
    // The limit is inclusive, so an age of exactly 120 seconds keeps the entry.
    p.recordOpen(170);  // 50 is exactly 120 s old
    EXPECT_EQ(p.opens, (std::vector<Instant>{50, 130, 140, 170}));
    p.recordOpen(100);  // clock set back: later entries are kept
    EXPECT_EQ(p.opens, (std::vector<Instant>{50, 130, 140, 170, 100}));
    // The first open is remembered separately and outlasts its entry in the list, because the age
    // of the user's first open decides how often tips may come.
    EXPECT_EQ(p.firstSeen, 0.0);
}

TEST(HelperTipProgressTest, Picks)
{
    HelperTipProgress p;
    // Each pick adds to the clip's paste count, with or without a position, but just one of these
    // three counts as early.
    p.recordPick("A", 2);
    p.recordPick("A", 3);
    p.recordPick("A", std::nullopt);
    EXPECT_EQ(p.pasteCounts.at("A"), 3);
    EXPECT_EQ(p.earlyPicks, 1);

    // With 500 clips counted, the next pick empties the map before counting. Clip "7" was in it
    // with 2 and ends at 1, not 3, so a full map forgets even the clip being picked.
    HelperTipProgress full;
    for (int i = 0; i < 500; ++i)
        full.pasteCounts[std::to_string(i)] = 2;
    full.recordPick("7", 0);
    EXPECT_EQ(full.pasteCounts, (std::map<std::string, std::int64_t>{{"7", 1}}));
}

TEST(HelperTipProgressTest, ShownClosedUsed)
{
    HelperTipProgress p;
    // Without a tip, the time is still recorded and holds back the next tip, but no tip is marked
    // as shown.
    p.recordShown(std::nullopt, 5);
    EXPECT_EQ(p.lastShownAt, 5.0);
    EXPECT_TRUE(p.shown.empty());
    p.recordShown(HelperTip::pin, 9);
    EXPECT_EQ(p.shown, std::set<HelperTip>{HelperTip::pin});
    for (int i = 0; i < 3; ++i)
        p.recordClosed();
    EXPECT_EQ(p.closedInARow, 3);
    // Using any tip's feature ends the run of closed tips, even when it is not the tip that was
    // shown: pin was shown, and jot resets the count.
    p.recordUsed(HelperTip::jot);
    EXPECT_EQ(p.closedInARow, 0);
    EXPECT_EQ(p.used, std::set<HelperTip>{HelperTip::jot});
}

TEST(HelperTipProgressTest, Json)
{
    // The dates that are not set are left out, while empty lists and zero counts are written. The
    // reader needs those keys, so they can't be dropped to save space.
    EXPECT_EQ(HelperTipProgress().toJson(),
              R"({"closedInARow":0,"earlyPicks":0,"opens":[],"pasteCounts":{},"shown":[],"used":[]})");

    HelperTipProgress p;
    p.recordOpen(12.5);
    p.recordOpen(40.25);
    p.recordPick("E621E1F8-C36C-495A-93FC-0C247A3E6E5F", 0);
    p.recordShown(HelperTip::search, 41);
    p.recordUsed(HelperTip::dragOut);
    p.recordClosed();
    EXPECT_EQ(HelperTipProgress::fromJson(*p.toJson()), p);

    // A null date reads as absent, the whole number 3 is accepted as a time, and the unknown key
    // is ignored.
    const auto read = HelperTipProgress::fromJson(
        R"({"firstSeen":null,"shown":["pin"],"used":[],"closedInARow":2,"earlyPicks":1,"opens":[3],"pasteCounts":{"x":4},"more":1})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->firstSeen, std::nullopt);
    EXPECT_EQ(read->shown, std::set<HelperTip>{HelperTip::pin});
    EXPECT_EQ(read->pasteCounts.at("x"), 4);

    // One bad part makes the whole text unreadable, with no partial result: a missing list, an
    // unknown tip name, a fractional count, a string in place of a number or date, or an array at
    // the top.
    const char* unreadable[] = {
        R"({"shown":[],"used":[],"closedInARow":0,"earlyPicks":0,"pasteCounts":{}})",
        R"({"shown":["Pin"],"used":[],"closedInARow":0,"earlyPicks":0,"opens":[],"pasteCounts":{}})",
        R"({"shown":[],"used":[],"closedInARow":1.5,"earlyPicks":0,"opens":[],"pasteCounts":{}})",
        R"({"shown":[],"used":[],"closedInARow":0,"earlyPicks":0,"opens":["1"],"pasteCounts":{}})",
        R"({"shown":[],"used":[],"closedInARow":0,"earlyPicks":0,"opens":[],"pasteCounts":{"a":"1"}})",
        R"({"firstSeen":"today","shown":[],"used":[],"closedInARow":0,"earlyPicks":0,"opens":[],"pasteCounts":{}})",
        "[]",
    };
    for (const char* text : unreadable) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HelperTipProgress::fromJson(text), std::nullopt);
    }
}

TEST(HelperTipPolicyTest, Gap)
{
    HelperTipProgress p;
    // A day between tips is enough up to and including 14 days after the first open. After that,
    // or once three tips in a row were closed, the gap grows: with a first open 20 days ago, 2
    // days since the last tip is too soon and 7 days is enough.
    struct Case {
        const char* name;
        std::optional<Instant> firstSeen;
        std::int64_t closed;
        Instant lastShown;
        bool isTime;
    } cases[] = {
        {"fresh: 23 hours blocks", now - 3 * day, 0, now - 23 * 3600, false},
        {"fresh: 24 hours allows", now - 3 * day, 0, now - day, true},
        {"no first open: a day", std::nullopt, 0, now - day, true},
        {"quiet after 20 days", now - 20 * day, 0, now - 2 * day, false},
        {"quiet gap reached", now - 20 * day, 0, now - 7 * day, true},
        {"exactly 14 days is still fresh", now - 14 * day, 0, now - day, true},
        {"closed three in a row", now - day, 3, now - 6 * day, false},
        {"closed twice", now - day, 2, now - day, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same progress is used for all rows, so each of the three varied fields has to be set
        // again every time.
        p.firstSeen = c.firstSeen;
        p.closedInARow = c.closed;
        p.lastShownAt = c.lastShown;
        EXPECT_EQ(HelperTipPolicy::isTime(p, true, now), c.isTime);
    }
    // No tip has been shown yet, so there is no gap to wait for.
    EXPECT_TRUE(HelperTipPolicy::isTime(HelperTipProgress(), true, now));
}

TEST(HelperTipPolicyTest, TipsOffGivesNothing)
{
    HelperTipProgress p;
    // These values lie beyond the thresholds that make tips due in the other tests, so the switch
    // alone explains the empty answers.
    p.earlyPicks = 100;
    p.pasteCounts["A"] = 10;
    p.opens = {1, 2, 3, 4, 5};
    const HelperTipCardContext card{"A", false, 10, 10, false, {}};
    EXPECT_FALSE(HelperTipPolicy::isTime(p, false, now));
    EXPECT_FALSE(HelperTipPolicy::canShow(HelperTip::search, p, false, now));
    EXPECT_EQ(HelperTipPolicy::dueOnCard(card, p, false, now), std::nullopt);
    EXPECT_EQ(HelperTipPolicy::dueAfterScroll(50, false, p, false, now), std::nullopt);
    EXPECT_EQ(HelperTipPolicy::dueInSelection(5, 5, p, false, now), std::nullopt);
}

TEST(HelperTipPolicyTest, DueOnCard)
{
    using T = std::optional<HelperTip>;
    // Nothing in this context makes a tip due by itself, so the progress set in each row decides
    // the answer.
    const HelperTipCardContext quiet{"A", false, 0, 0, true, {}};
    // The rows sit on both sides of the limits: pin needs 3 pastes of an unpinned clip, and the
    // paste board needs 5 opens. When several tips are due, pin goes before quick paste, and a tip
    // already shown gives way to the next.
    struct Case {
        const char* name;
        std::int64_t pastes;
        bool pinned;
        std::int64_t earlyPicks;
        std::size_t opens;
        std::set<HelperTip> shown;
        T expected;
    } cases[] = {
        {"pasted three times", 3, false, 0, 0, {}, HelperTip::pin},
        {"pasted twice", 2, false, 0, 0, {}, std::nullopt},
        {"already pinned", 3, true, 0, 0, {}, std::nullopt},
        {"pin before quick paste", 3, false, 8, 0, {}, HelperTip::pin},
        {"pin shown: quick paste", 3, false, 8, 0, {HelperTip::pin}, HelperTip::quickPaste},
        {"seven early picks", 0, false, 7, 0, {}, std::nullopt},
        {"four opens", 0, false, 0, 4, {}, std::nullopt},
        {"five opens", 0, false, 0, 5, {}, HelperTip::pasteBoard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HelperTipProgress p;
        // A count of zero leaves the clip out of the map, as it is for a clip that was not pasted
        // yet.
        if (c.pastes)
            p.pasteCounts["A"] = c.pastes;
        p.earlyPicks = c.earlyPicks;
        // Filled directly, since the number of opens is what counts here.
        p.opens.assign(c.opens, now);
        p.shown = c.shown;
        HelperTipCardContext card = quiet;
        card.clipIsPinned = c.pinned;
        EXPECT_EQ(HelperTipPolicy::dueOnCard(card, p, true, now), c.expected);
    }

    HelperTipProgress p;
    // With 5 as the third value jot is due, but only while the fifth is false. With 3 as the
    // fourth value allClips is due, and jot comes first when both are.
    EXPECT_EQ(HelperTipPolicy::dueOnCard({"A", false, 5, 0, false, {}}, p, true, now), HelperTip::jot);
    EXPECT_EQ(HelperTipPolicy::dueOnCard({"A", false, 5, 0, true, {}}, p, true, now), std::nullopt);
    EXPECT_EQ(HelperTipPolicy::dueOnCard({"A", false, 0, 3, true, {}}, p, true, now), HelperTip::allClips);
    // A tip whose feature is not there yet gives way to the next one due.
    EXPECT_EQ(HelperTipPolicy::dueOnCard({"A", false, 5, 3, false, {HelperTip::jot}}, p, true, now),
              HelperTip::allClips);
    EXPECT_EQ(
        HelperTipPolicy::dueOnCard({"A", false, 5, 3, false, {HelperTip::jot, HelperTip::allClips}}, p, true, now),
        std::nullopt);
    // One second short of seven days since the first open. Exactly seven days is enough for the
    // reminders tip.
    p.firstSeen = now - 7 * day + 1;
    EXPECT_EQ(HelperTipPolicy::dueOnCard(quiet, p, true, now), std::nullopt);
    p.firstSeen = now - 7 * day;
    EXPECT_EQ(HelperTipPolicy::dueOnCard(quiet, p, true, now), HelperTip::reminders);
    // A tip whose feature was already used is not offered. The set is cleared again afterwards, so
    // the last check fails on the one-hour gap alone.
    p.used.insert(HelperTip::reminders);
    EXPECT_EQ(HelperTipPolicy::dueOnCard(quiet, p, true, now), std::nullopt);
    p.used.clear();
    p.lastShownAt = now - 3600;  // not yet time for any tip
    EXPECT_EQ(HelperTipPolicy::dueOnCard(quiet, p, true, now), std::nullopt);
}

TEST(HelperTipPolicyTest, ScrollAndSelection)
{
    HelperTipProgress p;
    // Ten is the first count that brings up the search tip, and a true second argument holds it
    // back at that same count.
    EXPECT_EQ(HelperTipPolicy::dueAfterScroll(9, false, p, true, now), std::nullopt);
    EXPECT_EQ(HelperTipPolicy::dueAfterScroll(10, false, p, true, now), HelperTip::search);
    EXPECT_EQ(HelperTipPolicy::dueAfterScroll(10, true, p, true, now), std::nullopt);

    // A second number of 2 makes the moodboard tip due ahead of dragOut. With (3, 1) just dragOut
    // is left, and (1, 1) is too small for either.
    EXPECT_EQ(HelperTipPolicy::dueInSelection(1, 1, p, true, now), std::nullopt);
    EXPECT_EQ(HelperTipPolicy::dueInSelection(3, 2, p, true, now), HelperTip::moodboard);
    EXPECT_EQ(HelperTipPolicy::dueInSelection(3, 1, p, true, now), HelperTip::dragOut);
    // Used and shown both retire a tip. With moodboard used, (2, 2) falls to dragOut, and once
    // that has been shown too, nothing is left to offer.
    p.used.insert(HelperTip::moodboard);
    EXPECT_EQ(HelperTipPolicy::dueInSelection(2, 2, p, true, now), HelperTip::dragOut);
    p.shown.insert(HelperTip::dragOut);
    EXPECT_EQ(HelperTipPolicy::dueInSelection(2, 2, p, true, now), std::nullopt);
}

}
}
