#include <QApplication>
#include <gtest/gtest.h>

// The platform layer talks to the X server: with a display the tests use it (xcb), without one
// they run offscreen and skip what needs X.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
