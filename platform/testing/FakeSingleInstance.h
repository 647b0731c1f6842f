#pragma once
#include "platform/session/SingleInstance.h"

namespace morvel {

// Runs unless told that another Morvel does; startedAgain() is a later start handing over.
class FakeSingleInstance final : public SingleInstance {
public:
    bool acquire(std::function<void()> activated) override
    {
        activated_ = std::move(activated);
        ++acquireCount;
        return !anotherRunning;
    }
    void startedAgain() const
    {
        if (activated_)
            activated_();
    }

    bool anotherRunning = false;
    int acquireCount = 0;

private:
    std::function<void()> activated_;
};

}
