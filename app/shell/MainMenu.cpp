#include "app/shell/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace morvel {

QList<QAction*> MainMenu::build(QObject* owner, std::function<void()> confirmAndQuit,
                                std::function<void()> openSettings, std::function<void()> checkForUpdates)
{
    auto* about = new QAction(QStringLiteral("About Morvel"), owner);
    QObject::connect(about, &QAction::triggered, owner, [] {
        QMessageBox::about(QApplication::activeWindow(), QStringLiteral("About Morvel"),
                           QStringLiteral("Morvel %1").arg(QCoreApplication::applicationVersion()));
    });

    auto* settings = new QAction(QStringLiteral("Settings\u2026"), owner);
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    QObject::connect(settings, &QAction::triggered, owner, std::move(openSettings));

    auto* updates = new QAction(QStringLiteral("Check for Updates\u2026"), owner);
    QObject::connect(updates, &QAction::triggered, owner, std::move(checkForUpdates));

    auto* quit = new QAction(QStringLiteral("Quit Morvel"), owner);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QObject::connect(quit, &QAction::triggered, owner, std::move(confirmAndQuit));

    auto* minimize = new QAction(QStringLiteral("Minimize"), owner);
    minimize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    QObject::connect(minimize, &QAction::triggered, owner, [] {
        if (QWidget* window = QApplication::activeWindow())
            window->showMinimized();
    });

    auto* close = new QAction(QStringLiteral("Close"), owner);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    QObject::connect(close, &QAction::triggered, owner, [] {
        if (QWidget* window = QApplication::activeWindow())
            window->close();
    });
    return {about, settings, updates, quit, minimize, close};
}

void MainMenu::attach(QWidget* window, const QList<QAction*>& actions)
{
    for (QAction* action : actions)
        action->setShortcutContext(Qt::WindowShortcut);
    window->addActions(actions);
}

}
