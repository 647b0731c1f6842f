/*
 * Connects the tray item to the rest of the application. Left clicks go to a toggle handed in from
 * outside, right clicks build a menu, run it and discard it, and the capture setting drives icon
 * and tooltip. An event filter on the whole application keeps a count of the open menus. Nothing
 * happens until setup() has run.
 */
#include "app/shell/StatusBarController.h"
#include "app/shell/MorvelMenuIcon.h"
#include "app/shell/SettingsStore.h"
#include "platform/Tray.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>

namespace morvel {

StatusBarController::StatusBarController(Tray& tray, SettingsStore& settings, StatusMenuActions actions,
                                         QObject* parent)
    : QObject(parent)
    , tray_(tray)
    , settings_(settings)
    , actions_(std::move(actions))
{
}

StatusBarController::~StatusBarController()
{
    // qApp is null once the application object is gone, and then there is no filter left to
    // remove.
    if (qApp)
        qApp->removeEventFilter(this);
}

void StatusBarController::setup()
{
    tray_.setClickHandlers([this] { statusItemClicked(); }, [this] { showStatusMenu(); });
    // The icon is set here, before the tray shows it; the subscription only follows later changes.
    updateStatusIcon(settings_.captureEnabled().get());
    settings_.captureEnabled().subscribe(this, [this](bool enabled) { updateStatusIcon(enabled); },
                                         {.dropFirst = true});
    qApp->installEventFilter(this);
    tray_.show();
}

void StatusBarController::updateStatusIcon(bool captureEnabled)
{
    // The theme's icon only when the mark cannot be drawn: a theme lookup costs more than the drawing.
    const auto icon = MorvelMenuIcon::icon(!captureEnabled);
    tray_.setIcon(icon ? *icon : QIcon::fromTheme(QStringLiteral("edit-paste")));
    tray_.setToolTip(captureEnabled ? QString() : QStringLiteral("Clipboard capture is paused"));
}

void StatusBarController::statusItemClicked()
{
    // Looked up at click time, so the toggle may be set after setup(); until then a left click
    // does nothing.
    if (togglePopup_)
        togglePopup_();
}

QMenu* StatusBarController::buildStatusMenu()
{
    auto* menu = new QMenu;
    const auto add = [menu](const QString& title, const QKeySequence& key, const std::function<void()>& action) {
        QAction* item = menu->addAction(title);
        item->setShortcut(key);
        item->setEnabled(static_cast<bool>(action));
        // The menu is the connection's context, so the copied action goes away with the menu.
        if (action)
            connect(item, &QAction::triggered, menu, action);
    };
    add(QStringLiteral("Open Library"), QKeySequence(Qt::CTRL | Qt::Key_L), actions_.openLibrary);
    add(QStringLiteral("Settings\u2026"), QKeySequence(Qt::CTRL | Qt::Key_Comma), actions_.openSettings);
    menu->addSeparator();
    add(QStringLiteral("Check for Updates\u2026"), QKeySequence(), actions_.checkForUpdates);
    menu->addSeparator();
    add(QStringLiteral("Quit Morvel"), QKeySequence(Qt::CTRL | Qt::Key_Q), actions_.quit);
    return menu;
}

void StatusBarController::showStatusMenu()
{
    QMenu* menu = buildStatusMenu();
    // Blocks in a nested event loop until the menu closes; the tray and the settings stay live
    // meanwhile.
    menu->exec(QCursor::pos());
    menu->deleteLater();
}

bool StatusBarController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        // Submenus are QMenus too, so a menu with one submenu open counts 2. A Hide whose Show
        // came before the filter was installed would give -1 and is held at 0.
        if (qobject_cast<QMenu*>(watched)) {
            if (event->type() == QEvent::Show)
                ++menuTrackingDepth_;
            else
                menuTrackingDepth_ = std::max(menuTrackingDepth_ - 1, 0);
        }
    }
    return QObject::eventFilter(watched, event);
}

}
