/*
 * Covers how monitors are identified and how a laptop is recognised. The Edid tests parse blocks
 * built by edidBlock, and the power supply test reads a temporary folder laid out like the
 * kernel's. The last test defines monitors on the running X server through xrandr and waits for
 * X11Screens to report them. Those monitors belong to the server and outlive the test's objects,
 * so it has to delete them itself.
 */
#include "platform/session/PowerSupplies.h"
#include "platform/windows/Edid.h"
#include "platform/windows/X11Screens.h"
#include "tests/platform/WaitUntil.h"
#include "tests/platform/Xrandr.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// A base EDID block: "DEL", product 0x4142, the given serial, and the given name and serial text
// descriptors (empty: left out).
QByteArray edidBlock(quint32 serial, const char* name, const char* serialText = "")
{
    // The bytes not set below stay zero, the checksum at the end included, so these tests rely on
    // a parser that accepts the block without it.
    QByteArray bytes(128, '\0');
    // The fixed start of an EDID block. The casts are needed because 0xFF in braces does not fit a
    // signed char.
    const char header[] = {0, char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), 0};
    bytes.replace(0, 8, QByteArray(header, 8));
    // D=4, E=5, L=12 in five bits each.
    const quint16 maker = (4 << 10) | (5 << 5) | 12;
    // The maker is stored high byte first: 4096 + 160 + 12 is 0x10AC, so 0x10 and then 0xAC.
    bytes[8] = char(maker >> 8);
    bytes[9] = char(maker & 0xFF);
    bytes[10] = 0x42;
    // Product and serial are stored low byte first, unlike the maker: 0x42, 0x41 reads as 0x4142,
    // and serial 0x01020304 becomes 04 03 02 01.
    bytes[11] = 0x41;
    for (int i = 0; i < 4; ++i)
        bytes[12 + i] = char((serial >> (8 * i)) & 0xFF);
    // A detailed timing first, as real blocks have: not a descriptor.
    bytes[54] = 0x01;
    // Fills an 18-byte text descriptor: the zeros at its start tell it from a timing, the tag is
    // its fourth byte and the text its last 13. A newline ends the text and spaces pad it, so
    // "DELL U2720Q" takes 11 + 1 + 1 bytes. Longer text is cut to 13, which drops the newline.
    const auto descriptor = [&](int offset, unsigned char tag, const char* text) {
        bytes[offset + 3] = char(tag);
        QByteArray field = QByteArray(text) + '\n';
        field = field.leftJustified(13, ' ', true);
        bytes.replace(offset + 5, 13, field);
    };
    // Tag 0xFC marks the monitor's name and 0xFF, below, its serial text. Without text the slot
    // stays zero.
    if (*name)
        descriptor(72, 0xFC, name);
    if (*serialText)
        descriptor(90, 0xFF, serialText);
    return bytes;
}

TEST(EdidTest, ReadsTheMonitorsIdentity)
{
    const auto edid = Edid::parse(edidBlock(0x01020304, "DELL U2720Q", "ABC123"));
    ASSERT_TRUE(edid);
    EXPECT_EQ(edid->manufacturer, QStringLiteral("DEL"));
    EXPECT_EQ(edid->product, 0x4142);
    EXPECT_EQ(edid->serial, 0x01020304u);
    EXPECT_EQ(edid->name, QStringLiteral("DELL U2720Q"));
    EXPECT_EQ(edid->serialText, QStringLiteral("ABC123"));

    EXPECT_FALSE(Edid::parse(QByteArray()));
    EXPECT_FALSE(Edid::parse(edidBlock(1, "X").left(127))) << "cut short";
    // The length is right here, so a single wrong header byte must be enough for a refusal.
    QByteArray noHeader = edidBlock(1, "X");
    noHeader[1] = 0;
    EXPECT_FALSE(Edid::parse(noHeader));
}

// The id names the monitor, not the port: it stays when the monitor moves to another connector,
// and two monitors of one model stay apart.
TEST(EdidTest, StableIdFollowsTheMonitorNotThePort)
{
    // The cases fix what decides: the serial number if it is not 0, else the serial text, and the
    // connector where both are missing.
    struct Case {
        const char* name;
        QByteArray a;
        QString connectorA;
        QByteArray b;
        QString connectorB;
        bool same;
    } cases[] = {
        {"same serial, other port", edidBlock(7, "M"), "HDMI-1", edidBlock(7, "M"), "DP-2", true},
        {"other serial", edidBlock(7, "M"), "HDMI-1", edidBlock(8, "M"), "HDMI-1", false},
        {"no number, same serial text, other port", edidBlock(0, "M", "S1"), "HDMI-1", edidBlock(0, "M", "S1"), "DP-2",
         true},
        {"no serial at all: the port tells them apart", edidBlock(0, "M"), "HDMI-1", edidBlock(0, "M"), "DP-2", false},
        {"the name is not part of the identity", edidBlock(7, "Old"), "HDMI-1", edidBlock(7, "New"), "HDMI-1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString a = Edid::parse(c.a)->stableId(c.connectorA);
        const QString b = Edid::parse(c.b)->stableId(c.connectorB);
        EXPECT_EQ(a == b, c.same) << a.toStdString() << " " << b.toStdString();
        // The id keeps one form, 36 characters without lower-case letters, whichever source it was
        // made from.
        EXPECT_EQ(a, a.toUpper());
        EXPECT_EQ(a.size(), 36);
    }
}

TEST(PowerSuppliesTest, OnlyAnInternalBatteryMakesALaptop)
{
    struct Supply {
        const char* name;
        const char* type;
        const char* scope;  // nullptr: no scope file
    };
    struct Case {
        const char* name;
        std::vector<Supply> supplies;
        bool laptop;
    } cases[] = {
        {"nothing", {}, false},
        {"laptop battery without scope", {{"BAT0", "Battery", nullptr}, {"AC", "Mains", nullptr}}, true},
        {"laptop battery with System scope", {{"BAT1", "Battery", "System"}}, true},
        {"a mouse's battery", {{"hidpp_battery_0", "Battery", "Device"}}, false},
        {"a UPS", {{"ups", "UPS", nullptr}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that no supply is left over from the one before.
        QTemporaryDir root;
        for (const Supply& supply : c.supplies) {
            const QString folder = root.filePath(QString::fromLatin1(supply.name));
            QDir().mkpath(folder);
            // Ends the text with a newline as the kernel does, so the reader has to trim it.
            // ASSERT_TRUE returns from the lambda alone, which is allowed as it returns nothing.
            const auto write = [&](const char* file, const char* text) {
                QFile out(folder + u'/' + QLatin1String(file));
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(QByteArray(text) + '\n');
            };
            write("type", supply.type);
            if (supply.scope)
                write("scope", supply.scope);
        }
        EXPECT_EQ(PowerSupplies::hasInternalBattery(root.path()), c.laptop);
    }
    // A folder that does not exist counts as no battery.
    EXPECT_FALSE(PowerSupplies::hasInternalBattery(QStringLiteral("/nonexistent/power_supply")));
}

// Two RandR monitors on the private X server: the laptop panel (on the server's one output, which
// has no EDID) and an external screen made without an output.
TEST(X11ScreensTest, MonitorsGetIdsNamesAndTheBuiltInPanel)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || !hasXrandr())
        GTEST_SKIP() << "needs an X display and xrandr";
    X11Screens screens;
    int changes = 0;
    screens.setChangedHandler([&] { ++changes; });
    // Read before the monitors are made, so that the rise checked below comes after this point.
    const quint64 before = screens.generation();
    // Each side is given as pixels/millimetres, followed by the position. The second monitor
    // starts at x 640, where the first one ends.
    ASSERT_TRUE(xrandr({"--setmonitor", "eDP-1", "640/170x800/212+0+0", "screen"}));
    ASSERT_TRUE(xrandr({"--setmonitor", "HDMI-1", "640/170x800/212+640+0", "none"}));
    const auto names = [&] {
        QStringList list;
        for (const ScreenInfo& info : screens.list())
            list << info.name;
        // Sorted so that the server's order does not matter; capitals sort first, hence HDMI-1
        // before eDP-1.
        list.sort();
        return list;
    };
    // The result is kept and asserted only once the guard below exists: a failing ASSERT returns
    // at once and would leave the monitors on the server.
    const bool two = waitUntil([&] { return names() == QStringList{"HDMI-1", "eDP-1"}; });
    const auto cleanUp = qScopeGuard([] { deleteMonitors({"eDP-1", "HDMI-1"}); });
    ASSERT_TRUE(two) << names().join(u',').toStdString();
    // Only a rise is asked for, as the number of notices for two xrandr calls is not fixed.
    EXPECT_GT(changes, 0);
    EXPECT_GT(screens.generation(), before);
    for (const ScreenInfo& info : screens.list()) {
        SCOPED_TRACE(info.name.toStdString());
        // Neither monitor has an EDID to read: the panel gets an id that starts with display-, the
        // external one its monitor name.
        if (info.name == QStringLiteral("eDP-1")) {
            EXPECT_TRUE(info.builtIn);
            EXPECT_TRUE(info.id.startsWith(QStringLiteral("display-"))) << info.id.toStdString();
            EXPECT_EQ(info.geometry, QRect(0, 0, 640, 800));
        } else {
            EXPECT_FALSE(info.builtIn);
            EXPECT_EQ(info.id, QStringLiteral("HDMI-1"));
        }
    }
    // Qt's own screen objects must lead to an id as well, not just the entries of the list.
    for (const QScreen* screen : QGuiApplication::screens())
        EXPECT_FALSE(screens.idOf(*screen).isEmpty()) << screen->name().toStdString();
}

}
}
