#pragma once
#include <QEasingCurve>
#include <QPropertyAnimation>

class QWindow;

namespace morvel {

// A window's opacity animated towards a target; a new fade starts from wherever the last one got
// to. Ending the fade (ordering the window out) is the owner's, on its Scheduler.
class WindowFade final {
public:
    explicit WindowFade(QWindow& window);

    void to(double opacity, double seconds, QEasingCurve curve = QEasingCurve::Linear);
    void stop() { animation_.stop(); }
    // Where the window is fading to (its opacity only shows with a compositing manager).
    double target() const { return target_; }

private:
    QWindow& window_;
    QPropertyAnimation animation_;
    double target_ = 0;
};

}
