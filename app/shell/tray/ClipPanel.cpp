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
    const bool anyTaker = activeFocusItem() != nullptr;
    QQuickWindow::keyPressEvent(event);
    const bool taken = anyTaker && event->isAccepted();
    if (!taken && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit cancelRequested();
    }
}

void ClipPanel::mousePressEvent(QMouseEvent* event)
{
    QQuickWindow::mousePressEvent(event);
    if (movable_ && !event->isAccepted() && event->button() == Qt::LeftButton) {
        event->accept();
        drag_.press(*this, event->globalPosition());
    }
}

void ClipPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!drag_.following()) {
        QQuickWindow::mouseMoveEvent(event);
        return;
    }
    event->accept();
    drag_.move(event->globalPosition());
}

void ClipPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!drag_.following()) {
        QQuickWindow::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    drag_.release();
}

}
