/*
 * Admission is decided from a list of open entries alone, with no sockets or clock. In each row
 * the newcomer gets in, and when a limit is reached one entry gives way. A peer at its own limit
 * pays itself; otherwise the peer holding most pays. Idle entries go first, then the one unread
 * longest, then the oldest.
 */
#include <gtest/gtest.h>

#include "core/bridge/BridgeAdmission.h"

namespace morvel {
namespace {

TEST(BridgeAdmissionTest, ANewcomerIsServedAndThePeerHoldingMostPaysForIt)
{
    using Open = BridgeAdmission::Open;
    using Decision = BridgeAdmission::Decision;
    constexpr BridgeAdmission::Limits limits{.total = 4, .perPeer = 2};
    constexpr std::int64_t newcomer = 1;
    // Both are empty: no idle time means busy, no unread time means already read.
    const std::optional<double> busy, read;
    struct Case {
        const char* name;
        std::vector<Open> open;
        // The second part is an index into open. With idle times 5.0 and 3.0 the lower one is
        // idlest, so entry 2 goes.
        Decision decision;
    } cases[] = {
        {"room", {{2, busy, read, 0}, {newcomer, 4.0, read, 0}}, {true, std::nullopt}},
        {"its own limit, the idlest of its own goes",
         {{newcomer, 5.0, read, 0}, {2, 1.0, read, 0}, {newcomer, 3.0, read, 0}},
         {true, 2}},
        {"its own limit, all busy: the one unread longest",
         {{newcomer, busy, 7.0, 0}, {newcomer, busy, 6.0, 1}, {2, 1.0, read, 0}},
         {true, 1}},
        {"its own limit, all busy and read: the oldest",
         {{newcomer, busy, read, 3}, {newcomer, busy, read, 2}},
         {true, 1}},
        {"the limit in all, the idlest of the peer holding most",
         {{2, 4.0, read, 0}, {3, 1.0, read, 0}, {2, 2.0, read, 0}, {4, busy, read, 0}},
         {true, 2}},
        {"the limit in all, busy ones of the peer holding most, not an idle one of another",
         {{3, 1.0, read, 0}, {2, busy, 9.0, 0}, {2, busy, read, 5}, {2, busy, 8.0, 6}},
         {true, 3}},
        {"the limit in all, one each: the idlest of all",
         {{2, busy, read, 0}, {3, 6.0, read, 0}, {4, 5.0, read, 0}, {5, busy, 1.0, 0}},
         {true, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BridgeAdmission::decide(c.open, newcomer, limits), c.decision) << c.name;
}

}
}
