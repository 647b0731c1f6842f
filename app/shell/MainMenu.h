#pragma once
#include <QKeySequence>
#include <QObject>
#include <functional>
#include <vector>

class QWindow;

namespace morvel {

// The commands every normal window of ours offers from the keyboard (a tray program has no menu
// bar): Ctrl+, opens the settings, Ctrl+Q quits through the confirmation, Ctrl+W closes the window,
// Ctrl+M minimises one that has a task-bar entry to come back by, and Ctrl+H hides Morvel (every
// window of ours that can come back so is minimised). The status menu lists these windows
// (openWindows) and brings one forward. A window takes part through offerIn() and has the
// commands while it is the active window; the popup and the small panels do not take part. A key that the focused item
// uses itself (a text field's own keys) stays with it, as with any shortcut. Main thread.
class MainMenu final : public QObject {
    Q_OBJECT
public:
    struct Commands {
        // What Ctrl+Q does: asks before quitting.
        std::function<void()> confirmAndQuit;
        // What Ctrl+, does.
        std::function<void()> openSettings;
    };

    static QKeySequence settingsKey() { return QKeySequence(Qt::CTRL | Qt::Key_Comma); }
    static QKeySequence quitKey() { return QKeySequence(Qt::CTRL | Qt::Key_Q); }
    static QKeySequence closeKey() { return QKeySequence(Qt::CTRL | Qt::Key_W); }
    static QKeySequence minimizeKey() { return QKeySequence(Qt::CTRL | Qt::Key_M); }
    static QKeySequence hideKey() { return QKeySequence(Qt::CTRL | Qt::Key_H); }

    explicit MainMenu(Commands commands, QObject* parent = nullptr);

    // Gives the window the commands, from the next time it becomes the active window.
    static void offerIn(QWindow& window);
    // The windows that take part and are open now, shown or minimised, in the order they were made.
    static std::vector<QWindow*> openWindows();
    // Back from minimised, raised and given the keyboard.
    static void bringForward(QWindow& window);
    // Minimises every open window that can come back from its task-bar entry.
    static void hideAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusWindowChanged(QWindow* window);
    // The command of the key for the window; empty when the key has none.
    std::function<void()> command(const QKeySequence& key, QWindow& window) const;

    Commands commands_;
};

}
