#pragma once
#include "app/shell/JotFrame.h"
#include "platform/time/Scheduler.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <functional>
#include <memory>

class QQuickItem;
class QQuickWindow;
class QScreen;

namespace morvel {

class EngineWindow;
class PanelTransition;
class SequentialPasteRunner;
class SequentialPasteView;
class SettingsStore;

// The small floating panel that follows a sequential paste: what is being pasted, a bar, and Stop.
// It never takes the keyboard, so the target window keeps receiving the pastes. It sits where the
// jot panel does (the jot corner settings), and a drag by the user moves both to a custom place.
// The window is made on the first show and kept; every show builds new content. Main thread,
// except present().
class SequentialPastePanel final : public QObject {
    Q_OBJECT
public:
    static constexpr int width = JotFrame::width;
    static constexpr int height = JotFrame::height;
    // A little longer than the content's leave animation.
    static constexpr double orderOutDelay = 0.24;

    struct Lent {
        Scheduler& scheduler;
        SettingsStore& settings;
        SequentialPasteRunner& runner;
        // The popup's screen while the popup is visible, else nothing.
        std::function<QScreen*()> popupScreen;
    };

    explicit SequentialPastePanel(Lent lent, QObject* parent = nullptr);
    ~SequentialPastePanel() override;

    // Shows the panel for the runner's state (again, when it is up or leaving). Any thread.
    void present();
    // Lets the content leave, then takes the window off the screen.
    void dismiss();

    // Nothing before the first show.
    QQuickWindow* window() const;
    SequentialPasteView* view() const { return view_; }

private:
    void show();
    EngineWindow* ensureWindow();
    void cutCorners();
    void windowMoved();
    void recordDraggedPosition();

    Lent lent_;
    std::unique_ptr<EngineWindow> window_;
    std::unique_ptr<PanelTransition> transition_;
    SequentialPasteView* view_ = nullptr;
    QQuickItem* content_ = nullptr;
    Scheduler::Token orderOut_ = 0;
    // Where the panel was last put by us; the move signals come later than the placement, so a move
    // counts as the user's only after a drag began and when it ends elsewhere.
    QPoint placedAt_;
    bool userMoving_ = false;
};

}
