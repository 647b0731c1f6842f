#pragma once
#include "platform/time/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QVariantAnimation>
#include <functional>
#include <memory>

class QQuickItem;
class QScreen;

namespace morvel {

class EngineWindow;
class ReminderCard;

// The window of the reminder card: at the top centre of the screen under the pointer, above other
// windows, outside the window manager (override-redirect) so it never takes the keyboard; clicks
// reach its buttons. It slides down 20 px while it fades in, changes size where it is (on its own
// screen), and slides up while it fades out; its content keeps clear of a panel at the top of the
// screen. Made on the first showing and kept.
class ReminderCardPanel final : public QObject {
    Q_OBJECT
public:
    static constexpr int width = 440;
    static constexpr double cornerRadius = 20;
    static constexpr int slide = 20;
    static constexpr int comeDownMs = 300;
    static constexpr int goUpMs = 200;
    // The frame change of a card that is up and gets another size.
    static constexpr int resizeMs = 200;
    static constexpr double orderOutDelay = 0.25;

    ReminderCardPanel(ReminderCard& card, Scheduler& scheduler, std::function<QScreen*()> targetScreen,
                      QObject* parent = nullptr);
    ~ReminderCardPanel() override;

    // The window's place for a content height on a screen: centred, its top on the screen's top.
    static QRect frame(const QRect& screen, int height);
    // The band at the top of a screen that the content clears: a panel's, as the work area leaves
    // it free (_NET_WORKAREA); none without one.
    static int topInset(const QScreen& screen);
    // The card's outline, square at the top and round at the bottom: the window's shape where
    // nothing composites a see-through corner.
    static QRegion shape(int height);
    // Nothing before the first showing.
    EngineWindow* window() const { return window_.get(); }
    // The window is sliding or changing size.
    bool moving() const { return motion_ != nullptr; }

private:
    void present();
    void resize();
    void goUp();
    void ensureWindow();
    // Gives the content the screen's inset; the window's height that follows.
    int layOut(const QScreen& screen);
    QScreen* ownScreen() const;
    void move(const QRect& to, double opacity, int milliseconds);

    ReminderCard& card_;
    Scheduler& scheduler_;
    std::function<QScreen*()> targetScreen_;
    std::unique_ptr<EngineWindow> window_;
    QQuickItem* content_ = nullptr;
    bool shaped_ = false;
    bool leaving_ = false;
    QPointer<QVariantAnimation> motion_;
    Scheduler::Token orderOut_ = 0;
};

}
