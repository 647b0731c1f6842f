#pragma once
#include "platform/FocusProbe.h"

namespace morvel {

// The focus of a program through AT-SPI on the accessibility bus. Without the bus, or when the
// program is not on it, the answer is noAccessibility.
class AtSpiFocusProbe final : public FocusProbe {
public:
    FocusReport focusedElement(long long pid, double timeoutSeconds) override;
};

}
