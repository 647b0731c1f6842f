/*
 * Feeds left-button presses, moves and releases to a WindowDrag in global coordinates, which stay
 * steady while the window itself moves.
 */
#include "app/popup/WindowDragHandle.h"

#include <QMouseEvent>
#include <QQuickWindow>

namespace morvel {

WindowDragHandle::WindowDragHandle(QQuickItem* parent) : QQuickItem(parent) { setAcceptedMouseButtons(Qt::LeftButton); }

void WindowDragHandle::mousePressEvent(QMouseEvent* event)
{
    if (window())
        drag_.press(*window(), event->globalPosition());
    event->accept();
}

void WindowDragHandle::mouseMoveEvent(QMouseEvent* event) { drag_.move(event->globalPosition()); }

void WindowDragHandle::mouseReleaseEvent(QMouseEvent*) { drag_.release(); }

// Losing the mouse grab ends the drag as a release does.
void WindowDragHandle::mouseUngrabEvent() { drag_.release(); }

}
