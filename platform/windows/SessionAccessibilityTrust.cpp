/*
 * Gathers facts about the session and returns a message for the first that rules out typing into
 * other windows, or an empty string.
 */
#include "platform/windows/SessionAccessibilityTrust.h"

#include "platform/session/X11Session.h"

#include <QGuiApplication>

namespace morvel {

QString SessionAccessibilityTrust::explanation()
{
    Facts facts;
    facts.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    facts.waylandDisplay = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    facts.x11Display = QGuiApplication::platformName() == QStringLiteral("xcb");
    // The extension is looked up only on the xcb platform; elsewhere the fact is false.
    facts.xTest = facts.x11Display && X11Session::hasXTest();
    return explanationFor(facts);
}

QString SessionAccessibilityTrust::explanationFor(const Facts& facts)
{
    // Tested first because under XWayland the platform can be xcb with XTEST present, and the
    // later tests would pass.
    if (facts.waylandDisplay || facts.sessionType.compare(QStringLiteral("wayland"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("this is a Wayland session, where no program may type into another's windows; "
                              "pasting needs an X11 session");
    if (!facts.x11Display)
        return QStringLiteral("Morvel is not running on an X display, so it cannot type into other windows");
    if (!facts.xTest)
        return QStringLiteral("the X server has no XTEST extension, so Morvel cannot type into other windows");
    return {};
}

}
