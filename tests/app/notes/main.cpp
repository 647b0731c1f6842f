#include "platform/process/QuickRenderer.h"
#include "tests/app/QmlWarnings.h"

#include <QApplication>
#include <gtest/gtest.h>

// A QApplication, not a QGuiApplication: the key clicks of Qt Test take the application for one
// when widgets are linked in.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    morvel::testing::failOnQmlWarnings();
    const int result = RUN_ALL_TESTS();
    morvel::QuickRenderer::releaseAtExit();
    return result;
}
