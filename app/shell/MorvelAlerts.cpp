/*
 * Counts running alerts and remembers when the last one ended, in state shared by the whole
 * program. Each began() needs its ended(), and alerts may nest.
 */
#include "app/shell/MorvelAlerts.h"
#include "platform/time/SystemClock.h"

#include <QGuiApplication>
#include <algorithm>

namespace morvel {

namespace {
int alertDepth = 0;
std::optional<double> alertEnded;
const Clock* alertClock = nullptr;
}

int MorvelAlerts::depth() { return alertDepth; }

std::optional<double> MorvelAlerts::lastEnded() { return alertEnded; }

const Clock& MorvelAlerts::clock()
{
    static const SystemClock system;
    return alertClock ? *alertClock : system;
}

// Only the pointer is kept, so the clock must outlive its use here.
void MorvelAlerts::useClock(const Clock* clock) { alertClock = clock; }

bool MorvelAlerts::askingOrJustAsked()
{
    if (alertDepth > 0 || QGuiApplication::modalWindow())
        return true;
    // With an end at 100.0, a call at 100.4 gives true and one at 100.5 gives false.
    return alertEnded && clock().now() - *alertEnded < 0.5;
}

void MorvelAlerts::began() { ++alertDepth; }

void MorvelAlerts::ended()
{
    alertDepth = std::max(alertDepth - 1, 0);
    const double now = clock().now();
    // Only forward: a clock set back leaves the later moment.
    if (!alertEnded || now > *alertEnded)
        alertEnded = now;
}

void MorvelAlerts::reset()
{
    alertDepth = 0;
    alertEnded.reset();
}

}
