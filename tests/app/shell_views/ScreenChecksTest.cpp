#include "tests/app/ScreenChecks.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <memory>

namespace morvel::testing {
namespace {

// The window check finds what a user sees wrong, and only that: a text past the window's edge, a
// line wider than its box with no ellipsis, lines cut with no ellipsis; not an elided line, a
// wrapped text, what a list scrolls past the edge, or what is hidden.
TEST(ScreenChecksTest, LayoutFaultsAreWhatAUserSeesWrong)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        Window {
            width: 200; height: 100
            Text { objectName: "outside"; x: 150; width: 100; text: "past the edge" }
            Text { objectName: "wide"; y: 20; width: 40; text: "a line wider than its box" }
            Text { objectName: "cut"; y: 40; width: 60; height: 14; wrapMode: Text.Wrap; maximumLineCount: 1
                   text: "two lines of words that wrap" }
            Text { y: 60; width: 40; elide: Text.ElideRight; text: "an elided line of words" }
            Text { y: 60; x: 50; width: 140; wrapMode: Text.Wrap; text: "a wrapped text" }
            Text { x: 300; visible: false; text: "hidden" }
            ListView { y: 80; width: 200; height: 20; orientation: ListView.Horizontal; model: 5
                       delegate: Text { width: 120; text: "scrolled " + index } }
        })",
                      QUrl());
    std::unique_ptr<QObject> made(component.create());
    ASSERT_TRUE(made) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(made.get());
    ASSERT_TRUE(window);
    window->show();
    QCoreApplication::processEvents();
    const QStringList faults = layoutFaults(*window);
    ASSERT_EQ(faults.size(), 3) << faults.join('\n').toStdString();
    EXPECT_TRUE(faults[0].contains("outside") || faults[1].contains("outside") || faults[2].contains("outside"));
    EXPECT_EQ(faults.filter("wide").size(), 1);
    EXPECT_EQ(faults.filter("cut without an ellipsis").size(), 1);
}

}
}
