#pragma once
#include <QQmlEngine>
#include <QQuickWindow>
#include <memory>

namespace morvel {

// A window with a QML engine of its own: a QQuickWindow made in C++ has none until QML needs one.
class EngineWindow final : public QQuickWindow {
public:
    EngineWindow() : engine_(std::make_unique<QQmlEngine>()) {}
    QQmlEngine& engine() { return *engine_; }

private:
    std::unique_ptr<QQmlEngine> engine_;
};

}
