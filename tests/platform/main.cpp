#include "platform/testing/PrivateWindowManager.h"
#include "platform/testing/PrivateXServer.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <optional>

// The platform layer talks to the X server: the tests run on a private one (xcb) with a window
// manager, so clipboard and focus tests are not disturbed by other tests on a shared display; or
// offscreen without Xvfb, where the tests that need X skip.
int main(int argc, char** argv)
{
    std::optional<morvel::PrivateXServer> server;
    std::optional<morvel::PrivateWindowManager> windowManager;
    if (!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() && server.emplace("1280x800x24").started())
        windowManager.emplace();
    else
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
