/*
 * Turns a menu description into a QMenu, walking the entries once and calling itself for submenus.
 * build() makes the menu and leaves it to the caller, while popup() builds one, shows it and lets
 * it delete itself on closing.
 */
#include "app/popup/MenuPresenter.h"

#include <QMenu>
#include <QTimer>

namespace morvel {

namespace {

// "&" marks a mnemonic in QMenu titles; the texts here are shown as they are.
QString shown(QString title) { return title.replace(QLatin1Char('&'), QStringLiteral("&&")); }

void fill(QMenu& menu, const MenuSpec& entries, const MenuPresenter::Icons& icons)
{
    for (const auto& entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::separator:
            menu.addSeparator();
            break;
        case MenuEntry::Kind::info: {
            QAction* action = menu.addAction(shown(entry.title));
            action->setEnabled(false);
            break;
        }
        case MenuEntry::Kind::submenu: {
            QMenu* sub = menu.addMenu(shown(entry.title));
            if (icons && !entry.symbol.isEmpty())
                sub->setIcon(icons(entry.symbol));
            fill(*sub, entry.entries, icons);
            break;
        }
        case MenuEntry::Kind::action: {
            QAction* action = menu.addAction(shown(entry.title));
            if (icons && !entry.symbol.isEmpty())
                action->setIcon(icons(entry.symbol));
            action->setEnabled(entry.enabled);
            // Qt ignores setChecked on an action that isn't checkable, so checkable comes first.
            if (entry.checked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            // The callback is copied, as the description may be gone by the time the entry is
            // clicked. The zero timer runs it from the event loop, after the click has been
            // handled, and holds its own copy, so the menu may be deleted before it runs.
            const auto run = entry.action;
            QObject::connect(action, &QAction::triggered, action, [run] {
                if (run)
                    QTimer::singleShot(0, run);
            });
            break;
        }
        }
    }
}

}

QMenu* MenuPresenter::build(const MenuSpec& menu, const Icons& icons, QWidget* parent)
{
    auto* result = new QMenu(parent);
    fill(*result, menu, icons);
    return result;
}

void MenuPresenter::popup(const MenuSpec& menu, QPointF globalPosition, const Icons& icons)
{
    QMenu* shownMenu = build(menu, icons);
    shownMenu->setAttribute(Qt::WA_DeleteOnClose);
    shownMenu->popup(globalPosition.toPoint());
}

}
