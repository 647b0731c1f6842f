#pragma once
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "app/shell/tray/WindowDrag.h"

namespace morvel {

// A strip by which the user drags its window (the pinned popup's grip), as the panel's background
// drags it: through the window manager when there is one, else the window follows the pointer.
class WindowDragHandle : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit WindowDragHandle(QQuickItem* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    WindowDrag drag_;
};

}
