#include "app/shell/tray/ClipPanel.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// An item that takes presses, as a button does.
class PressTaker final : public QQuickItem {
public:
    explicit PressTaker(QQuickItem* parent) : QQuickItem(parent) { setAcceptedMouseButtons(Qt::LeftButton); }

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

// The pointer at a place on the screen, with the left button down or not.
void send(QWindow& window, QEvent::Type type, QPoint global, bool down)
{
    const QPointF local(global - window.position());
    QMouseEvent event(type, local, local, QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &event);
    QCoreApplication::processEvents();
}

// The offscreen platform has no window manager to move a window: a pinned (movable) panel dragged
// by its background follows the pointer itself, until the button is let go. Nothing moves before
// the pointer has gone the drag distance: a click, or a hand's tremble, leaves the panel in place.
TEST(ClipPanelTest, AMovablePanelDraggedByItsBackgroundFollowsThePointer)
{
    struct Case {
        const char* name;
        bool movable;
        QPoint pressedAt;  // in the panel
        QPoint step;       // each of five moves of the pointer
        QPoint moved;
    } cases[] = {
        {"its background", true, {300, 100}, {10, 6}, {50, 30}},
        {"a click on its background", true, {300, 100}, {0, 0}, {0, 0}},
        {"a tremble within the drag distance", true, {300, 100}, {1, 0}, {0, 0}},
        {"an item that takes the press", true, {20, 20}, {10, 6}, {0, 0}},
        {"a panel that is not movable", false, {300, 100}, {10, 6}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipPanel panel;
        PressTaker taker(panel.contentItem());
        taker.setSize(QSizeF(100, 100));
        panel.setGeometry(200, 150, 760, 340);
        panel.setMovable(c.movable);
        panel.show();
        QCoreApplication::processEvents();
        const QPoint origin = panel.position();
        QPoint pointer = origin + c.pressedAt;
        send(panel, QEvent::MouseButtonPress, pointer, true);
        for (int step = 0; step < 5; ++step) {
            pointer += c.step;
            send(panel, QEvent::MouseMove, pointer, true);
        }
        send(panel, QEvent::MouseButtonRelease, pointer, false);
        EXPECT_EQ(panel.position(), origin + c.moved);
        send(panel, QEvent::MouseMove, pointer + QPoint(40, 40), false);
        EXPECT_EQ(panel.position(), origin + c.moved) << "let go";
    }
}

}
}
