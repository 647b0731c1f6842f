/*
 * Checks that a QML text without a family takes the cards' interface face from the application
 * font, at the desktop's size.
 */
#include "app/cards/theme/Fonts.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>
#include <memory>

namespace morvel {
namespace {

// A panel's text that names no family draws in the cards' face once the application uses it.
TEST(FontsTest, TextThatNamesNoFamilyDrawsInTheInterfaceFace)
{
    // The application font is shared by the whole process, so it is put back for later tests.
    const QFont before = QGuiApplication::font();
    Fonts::useForEveryWindow();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nText { text: \"Pasting 2 of 5\"; font.pixelSize: 12 }", QUrl());
    std::unique_ptr<QObject> text(component.create());
    ASSERT_TRUE(text) << component.errorString().toStdString();
    const QFont drawn = text->property("font").value<QFont>();
    // QFontInfo gives the family really used, so a face that failed to load is noticed.
    EXPECT_EQ(QFontInfo(drawn).family(), QString::fromLatin1(Fonts::ui));
    EXPECT_EQ(QGuiApplication::font().pointSizeF(), before.pointSizeF()) << "the size stays the desktop's";
    QGuiApplication::setFont(before);
}

}
}
