#include "platform/session/PortalMotionPreference.h"
#include "tests/platform/PrivateBus.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <gtest/gtest.h>

namespace morvel {

namespace {

const QString kPath = "/org/freedesktop/portal/desktop";

// The settings portal as far as motion asks it: one setting, or none at all.
class PortalServer final : public QDBusVirtualObject {
public:
    QVariant animations;  // invalid: the desktop has no such setting

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const auto args = message.arguments();
        if (message.member() == "Read" && args.value(0) == "org.gnome.desktop.interface"
            && args.value(1) == "enable-animations" && animations.isValid())
            // Read answers a variant inside a variant.
            connection.send(
                message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(animations))))));
        else
            connection.send(message.createErrorReply("org.freedesktop.portal.Error.NotFound", "no such setting"));
        return true;
    }
};

void settingChanged(QDBusConnection& connection, const QString& group, const QString& key, const QVariant& value)
{
    auto message = QDBusMessage::createSignal(kPath, "org.freedesktop.portal.Settings", "SettingChanged");
    message.setArguments({group, key, QVariant::fromValue(QDBusVariant(value))});
    connection.send(message);
}

struct Portal {
    PrivateBus bus;
    PortalServer server;
    QDBusConnection serving = bus.connect("portal");
    bool up =
        serving.registerVirtualObject(kPath, &server) && serving.registerService("org.freedesktop.portal.Desktop");
};

}

// Animations turned off on the desktop mean less motion, read at start and followed as it changes;
// only that setting counts.
TEST(MotionPreferenceTest, FollowsTheDesktopsAnimationSwitch)
{
    Portal portal;
    ASSERT_TRUE(portal.up);
    portal.server.animations = false;
    PortalMotionPreference motion(portal.bus.connect("session"));
    int changes = 0;
    motion.onChange([&] { ++changes; });
    ASSERT_TRUE(waitUntil([&] { return motion.reduced(); }));

    settingChanged(portal.serving, "org.gnome.desktop.interface", "gtk-theme", false);
    settingChanged(portal.serving, "org.gnome.desktop.interface", "enable-animations", true);
    ASSERT_TRUE(waitUntil([&] { return !motion.reduced(); }));
    settingChanged(portal.serving, "org.gnome.desktop.interface", "enable-animations", false);
    ASSERT_TRUE(waitUntil([&] { return motion.reduced(); }));
    EXPECT_EQ(changes, 3);
}

// No setting, or no portal at all: motion stays as it is.
TEST(MotionPreferenceTest, WithoutTheSettingMotionStays)
{
    Portal portal;
    ASSERT_TRUE(portal.up);
    PortalMotionPreference unset(portal.bus.connect("session"));
    PortalMotionPreference absent(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "absent"));
    waitUntil([] { return false; }, 200);
    EXPECT_FALSE(unset.reduced());
    EXPECT_FALSE(absent.reduced());
    QDBusConnection::disconnectFromBus("absent");
}

}
