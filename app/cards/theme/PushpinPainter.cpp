/*
 * Paints a pushpin from back to front: needle, head shadow, head, highlight. paint() places it in
 * the item's middle, while the static draw() works with any painter and restores its state
 * afterwards. Apart from the head's outline, every measure is a fraction of the side `s`, so the
 * pin scales as a whole.
 */
#include "app/cards/theme/PushpinPainter.h"

#include <QPainterPath>
#include <QRadialGradient>

namespace morvel {

PushpinPainter::PushpinPainter(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);  // clicks reach what lies below
}

void PushpinPainter::setSize(double size)
{
    if (size == size_)
        return;
    size_ = size;
    update();
    emit sizeChanged();
}

void PushpinPainter::paint(QPainter* painter) { draw(*painter, QPointF(width() / 2, height() / 2), size_); }

void PushpinPainter::draw(QPainter& painter, QPointF centre, double s)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // Needle: a capsule moved down and right, then turned 18° clockwise about the square's centre.
    painter.save();
    painter.translate(centre);
    painter.rotate(18);
    // Relative to the centre. For s = 100 it spans x 11.5 to 20.5 and y 13 to 55; the corner
    // radius is half the width, which rounds the ends. The turn brings the lower end to about
    // (-1.8, 57.3), below the square's edge at 50.
    const QRectF needle(-0.045 * s + 0.16 * s, -0.21 * s + 0.34 * s, 0.09 * s, 0.42 * s);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.35f));
    painter.drawRoundedRect(needle, 0.045 * s, 0.045 * s);
    painter.restore();

    const double r = 0.36 * s;
    // The head's soft shadow.
    const QPointF shadowCentre = centre + QPointF(0.05 * s, 0.07 * s);
    const double blur = 0.09 * s;
    QRadialGradient shadow(shadowCentre, r + blur);
    shadow.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.3f));
    // For s = 100, r is 36 and blur 9: the shade is full up to 27 (stop 0.6) and fades to nothing
    // at 45.
    shadow.setColorAt(std::max(0.0, (r - blur) / (r + blur)), QColor::fromRgbF(0, 0, 0, 0.3f));
    shadow.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0));
    painter.setBrush(shadow);
    painter.drawEllipse(shadowCentre, r + blur, r + blur);

    // Head.
    const QRectF head(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    QRadialGradient fill(QPointF(head.left() + 0.34 * head.width(), head.top() + 0.3 * head.height()), 0.62 * s);
    fill.setColorAt(0, QColor::fromRgbF(0.94f, 0.32f, 0.28f));
    fill.setColorAt(1, QColor::fromRgbF(0.72f, 0.11f, 0.11f));
    painter.setBrush(fill);
    painter.drawEllipse(head);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.18f), 0.5));
    painter.drawEllipse(head);

    // Highlight.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.55f));
    const QPointF spot = centre + QPointF(-0.12 * s, -0.16 * s);
    painter.drawEllipse(spot, 0.1 * s, 0.07 * s);
    painter.restore();
}

}
