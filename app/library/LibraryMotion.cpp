/*
 * Gives the library's animations their time and easing, both worked out from the same spring
 * response so that the curve has come to rest when the time is up.
 */
#include "app/library/LibraryMotion.h"
#include "core/motion/SpringCurve.h"

#include <cmath>

namespace morvel {

namespace {
qreal standardSpring(qreal progress) { return SpringCurve::eased(progress, SpringCurve::standardResponse); }
}

LibraryMotion::LibraryMotion(QObject* parent) : QObject(parent) {}

int LibraryMotion::duration() const
{
    return reduced_ ? 0
                    : static_cast<int>(std::lround(SpringCurve::settlingTime(SpringCurve::standardResponse) * 1000));
}

QEasingCurve LibraryMotion::curve() const
{
    QEasingCurve curve;
    // QEasingCurve takes a plain function here, which can't carry the response, so
    // standardSpring() fixes it.
    curve.setCustomType(standardSpring);
    return curve;
}

void LibraryMotion::setReduced(bool reduced)
{
    if (reduced == reduced_)
        return;
    reduced_ = reduced;
    emit durationChanged();
}

}
