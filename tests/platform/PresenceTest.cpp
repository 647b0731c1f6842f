#include "platform/session/SessionPresence.h"
#include "tests/platform/PrivateBus.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <gtest/gtest.h>

namespace morvel {
namespace {

const QString kSessionPath = "/org/freedesktop/login1/session/c7";

// logind and the screen saver as far as presence asks them: our session is c7, locked at first.
class SessionServer final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Picks the reply by member name, and by path and arguments where those matter. QList::value
    // gives an invalid QVariant for an absent argument, so a call that is too short matches
    // nothing and ends in the error reply, which spares the caller a wait for its timeout.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        const auto args = message.arguments();
        if (member == "Get" && message.path().endsWith("/session/auto") && args.value(1) == "Id")
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(QStringLiteral("c7")))));
        else if (member == "GetSession" && args.value(0) == "c7")
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(kSessionPath))));
        else if (member == "GetAll" && message.path() == kSessionPath)
            connection.send(message.createReply(
                QVariant::fromValue(QVariantMap{{"LockedHint", true}, {"Active", true}, {"Id", "c7"}})));
        else if (member == "GetActive")
            connection.send(message.createReply(QVariant(false)));
        else
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod", member));
        // True marks the message as handled, after an error reply too, so QtDBus does not process
        // it further.
        return true;
    }
};

// The signal names no destination, so the bus hands it to the connections whose match rules fit.
// It has to leave through the connection that owns the service names, or a rule that filters by
// sender would not match.
void emitSignal(QDBusConnection& connection, const QString& path, const QString& interface, const QString& name,
                const QVariantList& arguments)
{
    auto message = QDBusMessage::createSignal(path, interface, name);
    message.setArguments(arguments);
    connection.send(message);
}

// The lock hint, the screen saver and sleep, read from the buses as the Linux desktop tells them.
TEST(PresenceTest, FollowsTheSessionLockTheScreenSaverAndSleep)
{
    // Declared first and so destroyed last, after the presence and the server that use its
    // connections.
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    SessionServer server;
    QDBusConnection serving = bus.connect("logind");
    // SubPath brings the server the calls to paths below this one as well, such as the session's
    // own.
    ASSERT_TRUE(serving.registerVirtualObject("/org/freedesktop/login1", &server, QDBusConnection::SubPath));
    ASSERT_TRUE(serving.registerVirtualObject("/org/freedesktop/ScreenSaver", &server));
    // The names are claimed after the objects are registered, so whoever finds a name also finds
    // its object.
    ASSERT_TRUE(serving.registerService("org.freedesktop.login1"));
    ASSERT_TRUE(serving.registerService("org.freedesktop.ScreenSaver"));

    // One bus stands in for both the system and the session bus.
    SessionPresence presence(bus.connect("system"), bus.connect("session"));
    std::vector<Presence::Event> events;
    presence.onEvent([&](Presence::Event event) { events.push_back(event); });
    // No signal has been sent yet: the lock comes from LockedHint in the GetAll reply. It adds no
    // event, as the check of the list below shows.
    ASSERT_TRUE(waitUntil([&] { return presence.state().screenLocked; }));

    emitSignal(serving, kSessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
               {"org.freedesktop.login1.Session", QVariantMap{{"LockedHint", false}}, QStringList()});
    ASSERT_TRUE(waitUntil([&] { return !presence.state().screenLocked; }));
    EXPECT_EQ(events, std::vector<Presence::Event>{Presence::Event::unlocked});

    emitSignal(serving, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {true});
    ASSERT_TRUE(waitUntil([&] { return presence.state().screenLocked; }));
    // These three go out without a wait between them and arrive in order, being sent on one
    // connection. The saver's end adds the second unlocked and the end of sleep adds woke; the
    // saver's start and the start of sleep add nothing.
    emitSignal(serving, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {false});
    emitSignal(serving, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {true});
    emitSignal(serving, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {false});
    ASSERT_TRUE(waitUntil([&] { return events.size() == 3; }));
    EXPECT_EQ(events, (std::vector<Presence::Event>{Presence::Event::unlocked, Presence::Event::unlocked,
                                                    Presence::Event::woke}));
    EXPECT_FALSE(presence.state().screenLocked);
}

// Without the services (or the buses) the person counts as there.
TEST(PresenceTest, WithoutTheServicesThePersonIsPresent)
{
    // Both arguments use one connection name, so a single disconnect at the end is enough.
    SessionPresence presence(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "absent"),
                             QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "absent"));
    // The condition never holds, so this waits to its limit and leaves time for a late change of
    // state.
    waitUntil([] { return false; }, 100);
    EXPECT_FALSE(presence.state().screenLocked);
    EXPECT_FALSE(presence.state().displayAsleep);
    QDBusConnection::disconnectFromBus("absent");
}

}
}
