#include <gtest/gtest.h>

#include "core/bridge/BridgeAdmission.h"

namespace morvel {
namespace {

TEST(BridgeAdmissionTest, TheIdlestConnectionMakesRoomAndBusyOnesStay)
{
    using Open = BridgeAdmission::Open;
    using Decision = BridgeAdmission::Decision;
    constexpr BridgeAdmission::Limits limits{.total = 3, .perPeer = 2};
    constexpr std::int64_t newcomer = 1;
    const std::optional<double> busy;
    struct Case {
        const char* name;
        std::vector<Open> open;
        Decision decision;
    } cases[] = {
        {"room", {{2, busy}, {newcomer, 4.0}}, {true, std::nullopt}},
        {"its own limit, the idlest of its own goes", {{newcomer, 5.0}, {2, 1.0}, {newcomer, 3.0}}, {true, 2}},
        {"its own limit, all busy", {{newcomer, busy}, {newcomer, busy}}, {false, std::nullopt}},
        {"its own limit, others idle", {{newcomer, busy}, {2, 1.0}, {newcomer, busy}}, {false, std::nullopt}},
        {"the limit in all, the idlest goes", {{2, 4.0}, {3, busy}, {2, 2.0}}, {true, 2}},
        {"the limit in all, all busy", {{2, busy}, {3, busy}, {4, busy}}, {false, std::nullopt}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BridgeAdmission::decide(c.open, newcomer, limits), c.decision) << c.name;
}

}
}
