#pragma once
#include <QQuickWindow>

#include "app/shell/tray/WindowDrag.h"

namespace morvel {

// The popup's window: a managed, frameless tool window that floats over every desktop, has no
// task-bar entry and can take the keyboard. Escape that nothing inside the panel takes is the
// panel's own and asks to close it; while the panel is movable, a drag that starts on its
// background moves it (WindowDrag).
class ClipPanel final : public QQuickWindow {
    Q_OBJECT
public:
    explicit ClipPanel(QWindow* parent = nullptr);

    bool isMovable() const { return movable_; }
    void setMovable(bool movable) { movable_ = movable; }

signals:
    void cancelRequested();
    // Every key press that reached the panel, taken by its content or not.
    void keyPressed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool movable_ = false;
    WindowDrag drag_;
};

}
