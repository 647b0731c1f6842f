#include "platform/process/QuickRenderer.h"
#include "platform/session/X11Session.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace morvel;

// Xvfb offers no direct rendering: the windows draw with Qt Quick's software renderer there.
TEST(QuickRendererTest, SoftwareWhereNoGraphicsProcessorDraws)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    EXPECT_FALSE(X11Session::rendersDirectly());

    QuickRenderer::chooseForDisplay();
    QQuickWindow window;
    EXPECT_EQ(window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
}
