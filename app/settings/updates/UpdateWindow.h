#pragma once
#include "app/settings/updates/UpdateWindowModel.h"

#include <QObject>
#include <functional>
#include <memory>

class QQmlEngine;
class QQuickView;
class QWindow;

namespace morvel {

// The update window: opened by a check the user asked for (the menus' "Check for Updates…", the
// updates section's "Install") and by a daily check that found a release. It floats above the
// settings window (WindowLevelKeeper keeps it there), and takes its level back whenever it becomes
// the active window with a lower one (an alert lowered it meanwhile). Main thread.
class UpdateWindow final : public QObject {
    Q_OBJECT
public:
    static constexpr int level = 103;

    UpdateWindow(UpdateChecker& checker, UpdateWindowServices services, std::function<QQmlEngine&()> engine,
                 QObject* parent = nullptr);
    ~UpdateWindow() override;

    // Opens the window (or brings it forward) on the checker's present state.
    void show();
    void close();
    QQuickView* window() const { return window_.get(); }
    UpdateWindowModel& model() { return *model_; }

private:
    void focusWindowChanged(QWindow* window);

    std::function<QQmlEngine&()> engine_;
    std::unique_ptr<UpdateWindowModel> model_;
    std::unique_ptr<QQuickView> window_;
};

}
