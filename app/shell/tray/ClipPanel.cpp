/*
 * Gives the popup window its look and decides what to do with input its content leaves over. Key
 * presses and mouse presses go to the Qt Quick items first; only then may Escape become
 * cancelRequested or a press start a window drag.
 */
#include "app/shell/tray/ClipPanel.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace morvel {

ClipPanel::ClipPanel(QWindow* parent) : QQuickWindow(parent)
{
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setObjectName(QStringLiteral("ClipPanel"));
    setTitle(QStringLiteral("Morvel"));
    setColor(Qt::transparent);
}

void ClipPanel::keyPressEvent(QKeyEvent* event)
{
    emit keyPressed();
    // Key events start out accepted, so with no focus item to ignore it an untouched Escape would
    // look taken. The focus is read before delivery because handling the key may move it.
    const bool anyTaker = activeFocusItem() != nullptr;
    QQuickWindow::keyPressEvent(event);
    const bool taken = anyTaker && event->isAccepted();
    if (!taken && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit cancelRequested();
    }
}

bool ClipPanel::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Delivered first, because the grabbers checked below are only known once the items and
        // handlers have seen the press.
        const bool handled = QQuickWindow::event(event);
        // A press that no item and no handler took is on the background.
        auto* press = static_cast<QMouseEvent*>(event);
        const QEventPoint& point = press->point(0);
        if (movable_ && press->button() == Qt::LeftButton && !press->exclusiveGrabber(point)
            && press->passiveGrabbers(point).isEmpty())
            drag_.press(*this, press->globalPosition());
        return handled;
    }
    case QEvent::MouseMove:
        if (!drag_.active())
            break;
        // Global positions are used since the window itself moves under the pointer. While a drag
        // runs, moves do not reach the content.
        drag_.move(static_cast<QMouseEvent*>(event)->globalPosition());
        return true;
    case QEvent::MouseButtonRelease:
        drag_.release();
        break;
    default:
        break;
    }
    return QQuickWindow::event(event);
}

}
