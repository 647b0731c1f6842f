#pragma once
#include "platform/session/MotionPreference.h"

namespace morvel {

// Motion as a test sets it; set() tells the change.
class FakeMotionPreference final : public MotionPreference {
public:
    bool reduced() const override { return reduced_; }
    void onChange(std::function<void()> handler) override { handler_ = std::move(handler); }
    void set(bool reduced)
    {
        reduced_ = reduced;
        if (handler_)
            handler_();
    }

private:
    bool reduced_ = false;
    std::function<void()> handler_;
};

}
