/*
 * Builds the named easing curves from one cubic segment that runs from (0, 0) through two control
 * points to (1, 1).
 */
#include "app/shell/Easing.h"

#include <QPointF>

namespace morvel {

namespace {
QEasingCurve bezier(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}
}

QEasingCurve Easing::easeInOut() { return bezier(0.42, 0, 0.58, 1); }

QEasingCurve Easing::easeOut() { return bezier(0, 0, 0.58, 1); }

}
