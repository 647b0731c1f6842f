#include "tests/app/QmlWarnings.h"

#include <QApplication>
#include <gtest/gtest.h>

// The store decodes pictures and posts work back to the main thread; the drop hint is a widget.
// Tests run offscreen, and a view that warns fails its test.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    morvel::testing::failOnQmlWarnings();
    return RUN_ALL_TESTS();
}
