#include "app/cards/module/CardsModule.h"
#include "platform/process/QuickRenderer.h"
#include "tests/app/QmlWarnings.h"

#include <QApplication>
#include <QQuickWindow>
#include <gtest/gtest.h>

// Card models and views under the offscreen platform; the tooltips and menus need widgets.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("TZ", "UTC");
    morvel::linkCardsModule();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    morvel::testing::failOnQmlWarnings();
    const int result = RUN_ALL_TESTS();
    morvel::QuickRenderer::releaseAtExit();
    return result;
}
