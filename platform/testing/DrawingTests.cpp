/*
 * Runs a test function against a private X server, with or without a window manager. The server
 * starts before the application that connects to it, and destruction in reverse order ends the
 * application first.
 */
#include "platform/testing/DrawingTests.h"

#include "platform/process/QuickRenderer.h"
#include "platform/testing/LeakCheck.h"
#include "platform/testing/PrivateWindowManager.h"
#include "platform/testing/PrivateXServer.h"

#include <QApplication>
#include <cstdlib>
#include <optional>

namespace morvel {

namespace {
int run(int& argc, char** argv, const std::function<int()>& tests, bool withWindowManager)
{
    const PrivateXServer server("1920x1200x24");
    if (!server.started())
        return 1;
    std::optional<PrivateWindowManager> windowManager;
    if (withWindowManager && !windowManager.emplace().started())
        return 1;
    // The environment must be set before QApplication is constructed, because Qt reads the scale
    // factor and locale at that point.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    setenv("TZ", "UTC", 1);
    setenv("QT_SCALE_FACTOR", "1", 1);
    QApplication app(argc, argv);
    QuickRenderer::chooseForDisplay();
    const int result = tests();
    QuickRenderer::releaseAtExit();
    checkLeaksNow();
    return result;
}
}

int runDrawingTests(int& argc, char** argv, const std::function<int()>& tests) { return run(argc, argv, tests, false); }

int runDesktopTests(int& argc, char** argv, const std::function<int()>& tests) { return run(argc, argv, tests, true); }

}
