#include "core/reminders/TimeOfDay.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(TimeOfDayTest, TypedTimes)
{
    struct Case {
        const char* text;
        std::optional<TimeOfDay> time;
    } cases[] = {
        {"9", TimeOfDay{9, 0}},
        {"9:30", TimeOfDay{9, 30}},
        {" 21.05 ", TimeOfDay{21, 5}},
        {"930", TimeOfDay{9, 30}},
        {"0930", TimeOfDay{9, 30}},
        {"2359", TimeOfDay{23, 59}},
        {"9h15", TimeOfDay{9, 15}},
        {"9:30 pm", TimeOfDay{21, 30}},
        {"9pm", TimeOfDay{21, 0}},
        {"9:30PM", TimeOfDay{21, 30}},
        {"9:30 p.m.", TimeOfDay{21, 30}},
        {"12 am", TimeOfDay{0, 0}},
        {"12:15 a", TimeOfDay{0, 15}},
        {"12 pm", TimeOfDay{12, 0}},
        {"0 pm", TimeOfDay{12, 0}},
        {"9:30\u202FAM", TimeOfDay{9, 30}},  // as the field itself writes it
        // Numbers out of range are held at the nearest valid one; a marker after 13 and above is ignored.
        {"9:75", TimeOfDay{9, 59}},
        {"27:00", TimeOfDay{23, 0}},
        {"2575", TimeOfDay{23, 59}},
        {"13 pm", TimeOfDay{13, 0}},
        // Not a time.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"pm", std::nullopt},
        {"noon", std::nullopt},
        {"9:30 tomorrow", std::nullopt},
        {"12345", std::nullopt},
        {"9:305", std::nullopt},
        {"-9", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TimeOfDay::parse(c.text), c.time);
    }
}

}
}
