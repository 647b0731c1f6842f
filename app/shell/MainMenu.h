#pragma once
#include <QList>
#include <functional>

class QAction;
class QObject;
class QWidget;

namespace morvel {

// The commands and keys every window of ours offers (a tray program has no menu bar): About,
// Settings… (Ctrl+,), Check for Updates…, Ctrl+Q quits through the confirmation, Ctrl+W closes and Ctrl+M minimises
// the window. Text fields handle the editing keys themselves.
class MainMenu {
public:
    // confirmAndQuit: what Ctrl+Q and "Quit Morvel" do; openSettings: what "Settings…" does;
    // checkForUpdates: what "Check for Updates…" does.
    static QList<QAction*> build(QObject* owner, std::function<void()> confirmAndQuit,
                                 std::function<void()> openSettings, std::function<void()> checkForUpdates);
    // Gives a window the commands, active while it has the focus.
    static void attach(QWidget* window, const QList<QAction*>& actions);
};

}
