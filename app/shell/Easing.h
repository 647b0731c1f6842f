#pragma once
#include <QEasingCurve>

namespace morvel {

// The named timing curves our animations use, as cubic Béziers.
struct Easing {
    static QEasingCurve easeInOut();  // (0.42, 0) (0.58, 1)
    static QEasingCurve easeOut();    // (0, 0) (0.58, 1)
};

}
