#pragma once
#include <QQuickView>

namespace morvel {

// The settings window's class, by which other code finds it among the application's windows.
class SettingsWindow final : public QQuickView {
    Q_OBJECT
public:
    static constexpr int level = 102;

    SettingsWindow(QQmlEngine& engine, QWindow* parent = nullptr);
};

}
