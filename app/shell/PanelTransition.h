#pragma once
#include <QEasingCurve>
#include <QObject>

namespace morvel {

// The shared entrance and exit of small floating panels (the jot panel, the sequential-paste
// panel): the content slides a short way towards its place, grows from 96 % and fades in on a
// spring; it leaves on a short ease. The owner makes a new instance (not visible) for each
// showing and hosts its content in PanelTransitionContent.qml (qrc:/morvel/shell/), which turns
// `visible` on one turn after it first appears; to leave, the owner sets `visible` to false and
// removes the panel after leaveDuration.
class PanelTransition final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(QEasingCurve enterMove READ enterMove CONSTANT)
    Q_PROPERTY(QEasingCurve enterFade READ enterFade CONSTANT)
    Q_PROPERTY(QEasingCurve leaveMove READ leaveMove CONSTANT)
    Q_PROPERTY(QEasingCurve leaveFade READ leaveFade CONSTANT)
    Q_PROPERTY(int enterMoveMs READ enterMoveMs CONSTANT)
    Q_PROPERTY(int enterFadeMs READ enterFadeMs CONSTANT)
    Q_PROPERTY(int leaveMs READ leaveMs CONSTANT)
public:
    // The spring (response 0.44 s, damping fraction 0.82) has settled within 0.1 % by then.
    static constexpr double springDuration = 0.65;
    static constexpr double enterFadeDuration = 0.3;
    static constexpr double leaveDuration = 0.22;

    explicit PanelTransition(QObject* parent = nullptr);

    bool visible() const { return visible_; }
    void setVisible(bool visible);

    // The spring's position at a fraction of springDuration (0 at the start, 1 at rest).
    static double spring(double progress);
    static QEasingCurve enterMove();
    static QEasingCurve enterFade();
    static QEasingCurve leaveMove();
    static QEasingCurve leaveFade();
    static int enterMoveMs() { return static_cast<int>(springDuration * 1000); }
    static int enterFadeMs() { return static_cast<int>(enterFadeDuration * 1000); }
    static int leaveMs() { return static_cast<int>(leaveDuration * 1000); }

signals:
    void visibleChanged();

private:
    bool visible_ = false;
};

}
