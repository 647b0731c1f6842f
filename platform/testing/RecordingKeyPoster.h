/*
 * Stands in for a key poster in tests: post appends to a public list in call order and sends no
 * key anywhere. Without a clock the time of each press is 0.
 */
#pragma once
#include "platform/input/KeyPoster.h"
#include "platform/time/Clock.h"

#include <vector>

namespace morvel {

// Keeps every posted key with the time it was posted.
class RecordingKeyPoster final : public KeyPoster {
public:
    struct Press {
        std::uint16_t keyCode = 0;
        std::uint64_t modifiers = 0;
        double at = 0;
        bool operator==(const Press&) const = default;
    };

    explicit RecordingKeyPoster(const Clock* clock = nullptr) : clock_(clock) {}
    void post(std::uint16_t keyCode, std::uint64_t modifiers) override
    {
        presses.push_back({keyCode, modifiers, clock_ ? clock_->now() : 0});
    }

    std::vector<Press> presses;

private:
    // Not owned: a clock given here must outlive the last post.
    const Clock* clock_;
};

}
