#include "platform/input/KeyCodes.h"
#include "tests/platform/WaitUntil.h"
#include "platform/input/X11KeyGrabber.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace morvel {
namespace {

constexpr std::uint16_t keyV = 9;
constexpr unsigned chord = KeyGrabber::ctrl | KeyGrabber::super;

bool onX() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

bool xdotool(const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return false;
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

TEST(KeyGrabberTest, PositionsOfTheStoredKeysOnTheEvdevKeymap)
{
    // The X keycodes of Xvfb's and every evdev keyboard's keys.
    struct Case {
        std::uint16_t virtualKey;
        int xKeycode;
    } cases[] = {{9, 55}, {18, 10}, {29, 19}, {51, 22}, {53, 9}, {122, 67}, {49, 65}, {36, 36}, {126, 111}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.virtualKey);
        EXPECT_EQ(KeyCodes::xKeycode(c.virtualKey), c.xKeycode);
        EXPECT_EQ(KeyCodes::virtualKeyCode(c.xKeycode), c.virtualKey);
    }
    EXPECT_FALSE(KeyCodes::xKeycode(0x34));  // no key there
}

TEST(KeyGrabberTest, ASecondProgramGetsBadAccessUntilTheFirstLetsGo)
{
    if (!onX())
        GTEST_SKIP() << "needs an X display";
    // Two grabbers are two connections, as two programs are.
    X11KeyGrabber first;
    X11KeyGrabber second;
    ASSERT_TRUE(first.isConnected());
    EXPECT_EQ(first.grab(1, keyV, chord), 0);
    EXPECT_EQ(second.grab(1, keyV, chord), KeyGrabber::badAccess);
    // Nothing of the refused grab stays behind, in any lock state.
    first.ungrab(1);
    EXPECT_EQ(second.grab(1, keyV, chord), 0);
    EXPECT_EQ(first.grab(1, keyV, chord), KeyGrabber::badAccess);
    EXPECT_EQ(first.grab(2, keyV, chord | KeyGrabber::shift), 0);  // other modifiers are another combination
}

// Ctrl+Super+V grabbed as hotkey 7, its presses noted, on an X display with xdotool.
class KeyGrabberPressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onX() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs an X display and xdotool";
        ASSERT_EQ(grabber.grab(7, keyV, chord), 0);
        grabber.setPressedHandler([this](std::uint32_t id, unsigned long) { presses.push_back(id); });
    }

    X11KeyGrabber grabber;
    std::vector<std::uint32_t> presses;
};

TEST_F(KeyGrabberPressTest, APressArrivesOnceWithOrWithoutLockKeys)
{
    ASSERT_TRUE(xdotool({"key", "ctrl+super+v"}));
    EXPECT_TRUE(waitUntil([&] { return presses.size() == 1; }));
    ASSERT_TRUE(xdotool({"key", "Num_Lock"}));
    ASSERT_TRUE(xdotool({"key", "ctrl+super+v"}));
    EXPECT_TRUE(waitUntil([&] { return presses.size() == 2; }));
    xdotool({"key", "Num_Lock"});
    // Held down for a while: the server repeats the key, and we still hear one press.
    ASSERT_TRUE(xdotool({"keydown", "ctrl+super+v", "sleep", "0.8", "keyup", "ctrl+super+v"}));
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(presses, (std::vector<std::uint32_t>{7, 7, 7}));
}

// A press that reached us while a grab waited for the server's answer sits in Xlib's queue, where
// the socket's notifier never sees it: it is still heard.
TEST_F(KeyGrabberPressTest, APressReadDuringAGrabIsHeard)
{
    ASSERT_TRUE(xdotool({"key", "ctrl+super+v"}));
    QThread::msleep(100);  // no turn of the event loop: the press waits in the socket
    constexpr std::uint16_t key1 = 18;
    ASSERT_EQ(grabber.grab(8, key1, chord), 0);  // its answer comes after the press, which Xlib reads with it
    EXPECT_TRUE(waitUntil([&] { return !presses.empty(); }, 1000));
    EXPECT_EQ(presses, (std::vector<std::uint32_t>{7}));
}

}
}
