#pragma once
#include <QCloseEvent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <memory>

namespace morvel {

// A window with a QML engine of its own: a QQuickWindow made in C++ has none until QML needs one.
class EngineWindow final : public QQuickWindow {
public:
    EngineWindow() : engine_(std::make_unique<QQmlEngine>()) {}
    QQmlEngine& engine() { return *engine_; }

    // Closed (by the window manager or close()), the window only hides and keeps its native
    // window, instead of letting Qt destroy it.
    void setHidesOnClose(bool hides) { hidesOnClose_ = hides; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        QQuickWindow::closeEvent(event);
        if (hidesOnClose_ && event->isAccepted()) {
            event->ignore();
            hide();
        }
    }

private:
    std::unique_ptr<QQmlEngine> engine_;
    bool hidesOnClose_ = false;
};

}
