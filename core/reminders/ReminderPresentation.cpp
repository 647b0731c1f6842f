#include "core/reminders/ReminderPresentation.h"

namespace morvel {

ReminderPresentation::Surface ReminderPresentation::surface(const Situation& situation)
{
    if (!situation.atMac || situation.inFocus || situation.presenting || situation.cardsOff) {
        return Surface::notification;
    }
    if (situation.popupOpen || situation.jotOpen) {
        return Surface::wait;
    }
    return Surface::card;
}

bool ReminderPresentation::atMac(bool screenLocked, bool displayAsleep, double idleSeconds)
{
    // NaN compares false, so an unknown idle time does not count as present.
    return !screenLocked && !displayAsleep && idleSeconds < idleLimit;
}

}
