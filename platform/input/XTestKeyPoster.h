#pragma once
#include "platform/input/KeyPoster.h"

namespace morvel {

// Key presses through the XTEST extension on the application's X connection. Keys are posted by
// the symbol they type in the current layout (V, Return, Escape), so Ctrl+V means paste whatever
// the layout; modifiers go down before the key and up after it, then the connection is flushed.
class XTestKeyPoster final : public KeyPoster {
public:
    void post(std::uint16_t keyCode, std::uint64_t modifiers) override;
};

}
