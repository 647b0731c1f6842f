#include "platform/process/QuickRenderer.h"
#include "tests/app/QmlWarnings.h"

#include <QApplication>
#include <QQuickWindow>
#include <gtest/gtest.h>

// The main of the tests whose services use Qt's event loop, widgets and Qt Quick: they run on the
// offscreen platform.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Qt Quick draws with its software renderer there.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    morvel::testing::failOnQmlWarnings();
    const int result = RUN_ALL_TESTS();
    morvel::QuickRenderer::releaseAtExit();
    return result;
}
