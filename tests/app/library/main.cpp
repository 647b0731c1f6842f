/*
 * Runs the registered GoogleTest tests under one QApplication and returns their result.
 */
#include "app/library/module/LibraryModule.h"
#include "platform/process/QuickRenderer.h"
#include "tests/app/QmlWarnings.h"

#include <QApplication>
#include <gtest/gtest.h>

// The library's controller needs no display; its window is drawn offscreen.
int main(int argc, char** argv)
{
    // QApplication reads this when constructed; a non-empty value already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    morvel::linkLibraryModule();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    morvel::testing::failOnQmlWarnings();
    const int result = RUN_ALL_TESTS();
    // Called before return, while app is still alive.
    morvel::QuickRenderer::releaseAtExit();
    return result;
}
