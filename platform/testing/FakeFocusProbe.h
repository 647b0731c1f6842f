/*
 * Answers each focus query at once with the preset report and logs its arguments in call order;
 * the timeout is never waited for.
 */
#pragma once
#include "platform/windows/FocusProbe.h"

#include <vector>

namespace morvel {

class FakeFocusProbe final : public FocusProbe {
public:
    FocusReport focusedElement(long long pid, double timeoutSeconds) override
    {
        asked.push_back({pid, timeoutSeconds});
        return report;
    }

    struct Question {
        long long pid;
        double timeout;
    };
    FocusReport report;
    std::vector<Question> asked;
};

}
