#pragma once
#include "platform/windows/WindowList.h"

namespace morvel {

// The windows are whatever the test says, frontmost first.
class FakeWindowList final : public WindowList {
public:
    std::vector<ListedWindow> frontToBack() override { return windows; }

    std::vector<ListedWindow> windows;
};

}
