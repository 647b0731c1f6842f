#include "app/shell/MainMenu.h"

#include "platform/windows/WindowSystem.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

namespace morvel {

namespace {

// The property that marks the windows with the commands.
constexpr const char* offeredIn = "morvelMainMenu";

// A minimised window needs a way back: a task-bar entry (a plain window, not a tool window or a
// dialog) and a frame that offers minimising (the manager's usual buttons, or that one named).
bool canMinimize(const QWindow& window)
{
    constexpr Qt::WindowFlags buttons = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
    const Qt::WindowFlags flags = window.flags();
    return window.type() == Qt::Window && (flags.testFlag(Qt::WindowMinimizeButtonHint) || !(flags & buttons));
}

}

MainMenu::MainMenu(Commands commands, QObject* parent) : QObject(parent), commands_(std::move(commands))
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &MainMenu::focusWindowChanged);
}

void MainMenu::offerIn(QWindow& window) { window.setProperty(offeredIn, true); }

std::vector<QWindow*> MainMenu::openWindows()
{
    std::vector<QWindow*> windows;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->property(offeredIn).toBool())
            windows.push_back(window);
    }
    return windows;
}

void MainMenu::bringForward(QWindow& window)
{
    if (window.visibility() == QWindow::Minimized)
        window.showNormal();
    window.raise();
    window.requestActivate();
    WindowSystem::activate(window.winId());
}

void MainMenu::hideAll()
{
    for (QWindow* window : openWindows()) {
        if (canMinimize(*window))
            window->showMinimized();
    }
}

void MainMenu::focusWindowChanged(QWindow* window)
{
    // Installing again only moves the filter to the front.
    if (window && window->property(offeredIn).toBool())
        window->installEventFilter(this);
}

bool MainMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window || window != QGuiApplication::focusWindow())
        return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    const std::function<void()> chosen = command(QKeySequence(press->keyCombination()), *window);
    if (!chosen)
        return false;
    // The focused item's own use of the key comes first.
    QKeyEvent claim(QEvent::ShortcutOverride, press->key(), press->modifiers(), press->text());
    claim.setAccepted(false);
    QCoreApplication::sendEvent(window, &claim);
    if (claim.isAccepted())
        return false;
    // On the next turn: a command may end the window that is delivering the key.
    if (!press->isAutoRepeat())
        QMetaObject::invokeMethod(this, chosen, Qt::QueuedConnection);
    return true;
}

std::function<void()> MainMenu::command(const QKeySequence& key, QWindow& window) const
{
    if (key == settingsKey())
        return commands_.openSettings;
    if (key == quitKey())
        return commands_.confirmAndQuit;
    if (key == closeKey())
        return [target = QPointer(&window)] {
            if (target)
                target->close();
        };
    if (key == hideKey())
        return &MainMenu::hideAll;
    if (key == minimizeKey() && canMinimize(window))
        return [target = QPointer(&window)] {
            if (target)
                target->showMinimized();
        };
    return {};
}

}
