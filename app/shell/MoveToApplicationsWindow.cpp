/*
 * Asks a yes or no question in a modal window and blocks the caller until it is answered. The
 * texts come from the place and the context, the picture icons travel to the QML view as data
 * addresses, and the view replies through a small answer object whose signal ends a local event
 * loop. A click, a close by the window manager and a failed load all end in one bool, which is
 * true only for a chosen move.
 */
#include "app/shell/MoveToApplicationsWindow.h"
#include "app/shell/tray/MorvelMenuIcon.h"
#include "app/shell/WindowLevels.h"
#include "core/shell/AppLocationPolicy.h"
#include "platform/windows/WindowSystem.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QIcon>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyle>

namespace morvel {

namespace {

constexpr int settingsLevel = 103;

// What the view answers: the modal run ends with it.
class MovePromptAnswer final : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void choose(bool move) { emit chosen(move); }
signals:
    void chosen(bool move);
};

// A picture as a data address the view can show.
QString dataUrl(const QIcon& icon, int size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Asks the icon for twice the shown size, so a size of 80 requests a pixmap of 160 by 160.
    icon.pixmap(size * 2, size * 2).save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

QIcon folderIcon()
{
    // The icon theme may have no folder picture; the widget style then supplies one.
    const QIcon themed = QIcon::fromTheme(QStringLiteral("folder"));
    return themed.isNull() ? QApplication::style()->standardIcon(QStyle::SP_DirIcon) : themed;
}

}

QString MoveToApplicationsWindow::quietChoice(MoveContext context)
{
    return context == MoveContext::settings ? QStringLiteral("Cancel") : QStringLiteral("Not now");
}

QString MoveToApplicationsWindow::subtitle(const AppPlace& place, MoveContext context)
{
    // From the settings the text does not depend on the place, so the folder is worked out only
    // after this.
    if (context == MoveContext::settings)
        return QStringLiteral("Morvel closes and opens again from your Applications folder. Your clips and settings "
                              "stay as they are.");
    const QString folder = QString::fromStdString(AppLocationPolicy::describe(place));
    if (place.kind == AppPlace::Case::diskImage)
        return QStringLiteral("Morvel is running from ") + folder
               + QStringLiteral(", so it can't update itself. In Applications it gets every update and can open when "
                                "you log in.");
    return QStringLiteral("Morvel is running from ") + folder
           + QStringLiteral(". Programs live in Applications, and from there Morvel can open when you log in.");
}

bool MoveToApplicationsWindow::ask(const AppPlace& place, MoveContext context)
{
    // Declared before the window so that it is destroyed after it: the view belongs to the window
    // and still needs its engine while it is torn down.
    QQmlEngine engine;
    QQuickWindow window;
    window.setFlags(Qt::Dialog | Qt::FramelessWindowHint);
    window.setTitle(QStringLiteral("Move Morvel to Applications"));
    window.setColor(Qt::white);
    window.setModality(Qt::ApplicationModal);
    window.resize(540, 400);
    // Equal minimum and maximum sizes fix the window at 540 by 400.
    window.setMinimumSize(window.size());
    window.setMaximumSize(window.size());
    if (context == MoveContext::settings)
        WindowLevels::set(window, settingsLevel);

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/morvel/shell/MoveToApplicationsView.qml")));
    const auto appIcon = MorvelMenuIcon::icon(false);
    MovePromptAnswer answer;
    auto* view = qobject_cast<QQuickItem*>(component.createWithInitialProperties({
        {"answer", QVariant::fromValue(static_cast<QObject*>(&answer))},
        {"title", QStringLiteral("Move Morvel to Applications?")},
        {"subtitle", subtitle(place, context)},
        {"quietTitle", quietChoice(context)},
        {"appIcon", appIcon ? dataUrl(*appIcon, 80) : QString()},
        {"folderIcon", dataUrl(folderIcon(), 92)},
    }));
    // Null when the QML failed to load or its root is not an item. The caller then gets the same
    // answer as for a refusal.
    if (!view) {
        qWarning("Morvel: the move prompt did not load: %s", qPrintable(component.errorString()));
        return false;
    }
    // Both parents are needed: the first makes the window delete the view, the second puts the
    // view into its scene so that it is drawn.
    view->setParent(&window);
    view->setParentItem(window.contentItem());
    view->setSize(window.size());

    QEventLoop loop;
    // Starts as false, so a loop ended by closing the window reports no move.
    bool moving = false;
    QObject::connect(&answer, &MovePromptAnswer::chosen, &loop, [&loop, &moving](bool move) {
        moving = move;
        loop.quit();
    });
    // A window manager's close ends it as "not now".
    QObject::connect(&window, &QWindow::visibleChanged, &loop, [&loop](bool visible) {
        if (!visible)
            loop.quit();
    });

    // Half of 540 by 400 is taken off the centre to get the top left corner.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setPosition(screen->availableGeometry().center() - QPoint(270, 200));
    window.show();
    window.requestActivate();
    WindowSystem::activate(window.winId());
    loop.exec();
    window.hide();
    return moving;
}

}

#include "MoveToApplicationsWindow.moc"
