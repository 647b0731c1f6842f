#include "app/popup/module/PopupModule.h"
#include "tests/app/QmlWarnings.h"

#include <QApplication>
#include <gtest/gtest.h>

// The popup's view needs no display; menus are widgets, so tests run in a QApplication, offscreen.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The paste board's window loads the module's QML.
    morvel::linkPopupModule();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    morvel::testing::failOnQmlWarnings();
    return RUN_ALL_TESTS();
}
