#include "platform/windows/SessionAccessibilityTrust.h"

#include <gtest/gtest.h>

using namespace morvel;

// Pasting types into other windows through XTEST: only on an X11 session. XWayland has XTEST
// too, but its keys reach X clients only, so a Wayland session says no whatever the X server has.
TEST(SessionAccessibilityTrustTest, PastingNeedsAnX11SessionWithXTest)
{
    using Facts = SessionAccessibilityTrust::Facts;
    const QString wayland = QStringLiteral("Wayland session");
    const struct {
        const char* name;
        Facts facts;
        QString explanationHas;  // empty: pasting works
    } cases[] = {
        {"X11 with XTEST", {QStringLiteral("x11"), false, true, true}, {}},
        {"no session type, X with XTEST", {QString(), false, true, true}, {}},
        {"Wayland session on XWayland", {QStringLiteral("wayland"), false, true, true}, wayland},
        {"session type in capitals", {QStringLiteral("Wayland"), false, true, true}, wayland},
        {"WAYLAND_DISPLAY set", {QStringLiteral("x11"), true, true, true}, wayland},
        {"X without XTEST", {QStringLiteral("x11"), false, true, false}, QStringLiteral("no XTEST")},
        {"no X display", {QStringLiteral("tty"), false, false, false}, QStringLiteral("not running on an X display")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString explanation = SessionAccessibilityTrust::explanationFor(c.facts);
        if (c.explanationHas.isEmpty())
            EXPECT_EQ(explanation, QString());
        else
            EXPECT_TRUE(explanation.contains(c.explanationHas)) << explanation.toStdString();
    }
}
