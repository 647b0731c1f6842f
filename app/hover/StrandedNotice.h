#pragma once
#include "platform/time/Scheduler.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class QQmlEngine;
class QScreen;
class QQuickWindow;
class QVariantAnimation;

namespace morvel {

// What the notice uses from outside.
struct StrandedNoticeServices {
    Scheduler& scheduler;
    std::function<QQmlEngine&()> engine = {};
    // Where the pointer is (Qt's global coordinates).
    std::function<QPoint()> pointer = {};
    // A screen's stable id.
    std::function<QString(const QScreen& screen)> screenId = {};
    // "Use this screen", for the screen the notice appeared on (it may be gone by the click).
    std::function<void(const QString& screenId)> useScreen = {};
    // "Every screen".
    std::function<void()> useEvery = {};
};

// The question asked when hovering is on and none of the chosen screens is connected: a small
// black panel hanging from the top of the screen under the pointer, "Use this screen", "Every
// screen" or "Not now". It never takes the keyboard, so the program in front stays in front, and
// goes away by itself after 20 s. It is also the view object its QML draws.
class StrandedNotice final : public QObject {
    Q_OBJECT
    Q_PROPERTY(double topInset READ topInset NOTIFY changed)
public:
    static constexpr double width = 440;
    static constexpr double slide = 16;
    static constexpr double showDuration = 0.3;
    static constexpr double hideDuration = 0.2;
    // The hidden panel is ordered out this long after a dismissal starts.
    static constexpr double orderOutDelay = 0.25;
    static constexpr double timeout = 20;
    // The strip the desktop's top panel takes at least, for the text to start below it.
    static constexpr double statusBarThickness = 24;

    explicit StrandedNotice(StrandedNoticeServices services, QObject* parent = nullptr);
    ~StrandedNotice() override;

    // Shows (or shows again) the notice on the screen under the pointer, else the primary one.
    void showStranded();
    // Takes the notice away if it is up and stops its timeout.
    void dismiss();

    // The buttons.
    Q_INVOKABLE void useThis();
    Q_INVOKABLE void useEvery();
    Q_INVOKABLE void notNow();

    double topInset() const { return topInset_; }
    bool isUp() const;
    bool timeoutPending() const { return timeout_ != 0; }
    // Where the shown notice rests (Qt's global coordinates), and the screen it asks about.
    QRect restingFrame() const { return resting_; }
    const QString& screenId() const { return screenId_; }
    QQuickWindow* window() const { return window_.get(); }

signals:
    void changed();

private:
    bool build();
    void animate(QRect to, double opacity, double seconds);

    StrandedNoticeServices s_;
    std::unique_ptr<QQuickWindow> window_;
    QVariantAnimation* animation_ = nullptr;
    double topInset_ = statusBarThickness;
    QRect resting_;
    QRect screenFrame_;
    QString screenId_;
    Scheduler::Token timeout_ = 0;
    // Bumped by every show and dismissal, so a late order-out of an earlier dismissal does nothing.
    quint64 generation_ = 0;
};

}
