#pragma once
#include <QQuickView>

namespace morvel {

// The settings window's class, by which other code finds it among the application's windows. It
// cannot be minimised: a window manager that minimises it all the same (openbox offers it for every
// window, whatever the hints say) sees it come back at once.
class SettingsWindow final : public QQuickView {
    Q_OBJECT
public:
    static constexpr int level = 102;

    SettingsWindow(QQmlEngine& engine, QWindow* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    Qt::WindowStates shownStates_ = Qt::WindowNoState;  // the last but minimised
};

}
