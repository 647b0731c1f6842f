#pragma once
#include <functional>

namespace morvel {

// One Morvel per user: the first start runs, a later start hands over to it and ends.
class SingleInstance {
public:
    virtual ~SingleInstance() = default;
    // True when this process is the one that runs; `activated` is then called (on the main
    // thread) each time a later start hands over. False when another Morvel runs, which has been
    // told.
    virtual bool acquire(std::function<void()> activated) = 0;
};

}
