/*
 * Drives the notification client over a private D-Bus bus, against a server that records its
 * calls, a real dunst, or no server at all. With the recording server a test calls serve(), then
 * client(), and waits until available() holds an answer before it posts. Calls, replies and
 * signals move only while the event loop turns, so the tests look at the server's vectors and at
 * `actions` after waitUntil(). The last test instead covers the blocking delivery of a reminder
 * left on disk, which runs on a second thread while this one answers for the server.
 */
#include "platform/desktop/FreedesktopNotifications.h"
#include "platform/desktop/SystemdReminderBackups.h"
#include "tests/platform/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// A notification server that records what it is sent, on a bus of the test's own. While
// `holdReplies` it keeps its answers to Notify back until release().
class RecordingServer final : public QDBusVirtualObject {
public:
    // The list decides how the client writes its text: with "body-markup" in it the body arrives
    // escaped.
    explicit RecordingServer(QStringList capabilities) : capabilities_(std::move(capabilities)) {}

    struct Notification {
        // Zero asks for a new notification; another number names the one to replace.
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        // In the protocol -1 leaves the time to the server and 0 means the notification does not
        // expire, so this default cannot pass for the 0 that the test expects.
        int expireTimeout = -1;
    };

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        if (member == "GetCapabilities") {
            connection.send(message.createReply(QVariant(capabilities_)));
        } else if (member == "Notify") {
            const auto args = message.arguments();
            // Notify's arguments are the program's name, the id to replace, icon, summary, body,
            // actions, hints and time-out; the name and icon (0 and 2) are not kept. The hints
            // arrive still packed as a QDBusArgument, so they need qdbus_cast.
            notified.push_back({args[1].toUInt(), args[3].toString(), args[4].toString(), args[5].toStringList(),
                                qdbus_cast<QVariantMap>(args[6]), args[7].toInt()});
            // A replacement keeps its id and a new notification takes the next one: a first post
            // gets 7, and a post that replaces 7 gets 7 again.
            const uint id = args[1].toUInt() != 0 ? args[1].toUInt() : nextId_++;
            message.setDelayedReply(true);
            const QDBusMessage reply = message.createReply(QVariant(id));
            if (holdReplies)
                held_.push_back(reply);
            else
                connection.send(reply);
        } else if (member == "CloseNotification") {
            closed.push_back(message.arguments()[0].toUInt());
            connection.send(message.createReply());
        } else {
            // Tells Qt that the call was not handled here.
            return false;
        }
        return true;
    }

    // Answers in the order the calls came, then forgets them so that a second release cannot
    // answer a call twice. `holdReplies` stays as it was.
    void release(const QDBusConnection& connection)
    {
        for (const auto& reply : held_)
            connection.send(reply);
        held_.clear();
    }

    std::vector<Notification> notified;
    std::vector<uint> closed;
    bool holdReplies = false;

private:
    QStringList capabilities_;
    // Starts above 0, which the protocol keeps for "replaces nothing". The tests count on 7 for
    // the first notification.
    uint nextId_ = 7;
    std::vector<QDBusMessage> held_;
};

class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(bus.address().isEmpty()); }
    // The client's handler writes into `actions`, which is declared last and so destroyed first.
    // Dropping the client here means no late signal can reach a vector that is gone.
    void TearDown() override { notifications.reset(); }

    // Gives back the server's connection for tests that send signals or release held replies; both
    // must go out on the connection that owns the service name.
    QDBusConnection serve(RecordingServer& server)
    {
        QDBusConnection connection = bus.connect("server");
        EXPECT_TRUE(connection.registerVirtualObject("/org/freedesktop/Notifications", &server));
        EXPECT_TRUE(connection.registerService("org.freedesktop.Notifications"));
        return connection;
    }

    // The action handler is set before the event loop turns again, so no button press can arrive
    // ahead of it.
    FreedesktopNotifications& client()
    {
        notifications =
            std::make_unique<FreedesktopNotifications>(bus.connect("client"), "Morvel", "com.velquor.morvel");
        notifications->onAction(
            [this](const std::string& key, const std::string& action) { actions.emplace_back(key, action); });
        return *notifications;
    }

    void signal(QDBusConnection& connection, const QString& name, const QVariantList& arguments)
    {
        auto message =
            QDBusMessage::createSignal("/org/freedesktop/Notifications", "org.freedesktop.Notifications", name);
        message.setArguments(arguments);
        connection.send(message);
    }

    PrivateBus bus;
    std::unique_ptr<FreedesktopNotifications> notifications;
    std::vector<std::pair<std::string, std::string>> actions;
};

// Title and body both hold markup characters, so a test can tell escaped text from plain text in
// each.
const Notifications::Message kMessage{
    "Pay <rent>", "Reminder\n<a href=\"x\">a & b</a>", {{"copy", "Copy"}, {"done", "Done"}}, true};

TEST_F(NotificationsTest, PostsReplacesWithdrawsAndAnswersButtonsByKey)
{
    RecordingServer server({"actions", "body", "body-markup"});
    QDBusConnection connection = serve(server);
    auto& notes = client();
    ASSERT_TRUE(waitUntil([&] { return notes.available().has_value(); }));
    // The optional has three states: empty while nothing is known, false without a server, true
    // with one.
    EXPECT_EQ(notes.available(), true);

    notes.post("clip-a", kMessage);
    ASSERT_TRUE(waitUntil([&] { return server.notified.size() == 1; }));
    const auto& first = server.notified[0];
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.summary, "Pay <rent>");
    // Only the body is escaped, as the summary is plain text in the protocol. The quotes stay,
    // since outside a tag they need no escaping.
    EXPECT_EQ(first.body, "Reminder\n&lt;a href=\"x\"&gt;a &amp; b&lt;/a&gt;");
    // The list alternates key and label. The pair "default" and an empty label, which the client
    // adds itself, stands for a click on the notification as a whole.
    EXPECT_EQ(first.actions, (QStringList{"copy", "Copy", "done", "Done", "default", ""}));
    EXPECT_EQ(first.expireTimeout, 0);
    EXPECT_EQ(first.hints.value("desktop-entry").toString(), "com.velquor.morvel");
    EXPECT_EQ(first.hints.value("sound-name").toString(), "message-new-instant");

    // Posting under the same key replaces the notification the server gave back.
    waitUntil([] { return false; }, 100);
    // The wait above lets the reply to the first post arrive; the id 7 to be replaced is known to
    // the client only from there.
    notes.post("clip-a", kMessage);
    ASSERT_TRUE(waitUntil([&] { return server.notified.size() == 2; }));
    EXPECT_EQ(server.notified[1].replacesId, 7u);

    signal(connection, "ActionInvoked", {7u, "copy"});
    // Signals reach every listener on a bus, so a client also hears of notifications that are not
    // its own. Id 99 belongs to no key and must be dropped.
    signal(connection, "ActionInvoked", {99u, "done"});
    ASSERT_TRUE(waitUntil([&] { return !actions.empty(); }));
    // Leaves time for a wrongly accepted second action to show up before the list is compared.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(actions, (std::vector<std::pair<std::string, std::string>>{{"clip-a", "copy"}}));

    // A key that was never posted has no id, so only 7 is closed.
    notes.withdraw({"clip-a", "never-posted"});
    ASSERT_TRUE(waitUntil([&] { return !server.closed.empty(); }));
    EXPECT_EQ(server.closed, std::vector<uint>{7u});
}

// A server that does not render markup gets the text as it is.
TEST_F(NotificationsTest, TheBodyIsEscapedOnlyForServersThatTakeMarkup)
{
    RecordingServer server({"actions", "body"});
    serve(server);
    auto& notes = client();
    ASSERT_TRUE(waitUntil([&] { return notes.available().has_value(); }));
    notes.post("clip-a", kMessage);
    ASSERT_TRUE(waitUntil([&] { return server.notified.size() == 1; }));
    EXPECT_EQ(server.notified[0].body, QString::fromStdString(kMessage.body));
}

// Withdrawn before a slow server answered: the notification it then names is closed.
TEST_F(NotificationsTest, ANotificationWithdrawnBeforeTheServerAnsweredIsClosedWhenItAnswers)
{
    RecordingServer server({"actions", "body"});
    QDBusConnection connection = serve(server);
    auto& notes = client();
    ASSERT_TRUE(waitUntil([&] { return notes.available().has_value(); }));
    server.holdReplies = true;
    notes.post("clip-a", kMessage);
    ASSERT_TRUE(waitUntil([&] { return server.notified.size() == 1; }));
    // The client has no id to close yet: it is in the held reply. It has to remember the
    // withdrawal and close 7 once release() delivers the number.
    notes.withdraw({"clip-a"});
    server.release(connection);
    ASSERT_TRUE(waitUntil([&] { return !server.closed.empty(); }));
    EXPECT_EQ(server.closed, std::vector<uint>{7u});
}

TEST_F(NotificationsTest, WithoutAServerNothingIsAllowedAndPostingDoesNoHarm)
{
    auto& notes = client();
    ASSERT_TRUE(waitUntil([&] { return notes.available().has_value(); }));
    // False, not empty: the bus was there to ask, and it has no notification server.
    EXPECT_EQ(notes.available(), false);
    // Nothing is compared afterwards; these calls pass by returning without a crash or a hang.
    notes.post("clip-a", kMessage);
    notes.withdraw({"clip-a"});

    FreedesktopNotifications noBus(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none"),
                                   "Morvel", "com.velquor.morvel");
    waitUntil([] { return false; }, 100);
    // Without a bus no answer can ever come, so the state stays unknown rather than false.
    EXPECT_EQ(noBus.available(), std::nullopt);
    QDBusConnection::disconnectFromBus("none");
}

// The desktop's own notification server (dunst) on the test's bus: it takes the notifications, shows the
// one posted again in place of the first, sends back a click, and closes what is withdrawn. Its control
// tool stands in for the person.
TEST_F(NotificationsTest, ARealServerShowsReplacesAnswersAndCloses)
{
    if (QStandardPaths::findExecutable("dunst").isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs dunst and an X display";
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points dunst at the test's bus, where it can take the notification name without meeting the
    // desktop's own server. The temporary home keeps the person's settings out of the result.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path());
    QProcess dunst;
    dunst.setProcessEnvironment(environment);
    dunst.start("dunst", {"-config", "/dev/null"});
    ASSERT_TRUE(dunst.waitForStarted());
    // Runs dunstctl in the same environment, so it talks to this dunst, and waits for it to finish
    // before reading what it printed.
    auto control = [&](const QStringList& arguments) {
        QProcess dunstctl;
        dunstctl.setProcessEnvironment(environment);
        dunstctl.start("dunstctl", arguments);
        dunstctl.waitForFinished();
        return QString::fromUtf8(dunstctl.readAllStandardOutput()).trimmed();
    };
    auto displayed = [&] { return control({"count", "displayed"}); };

    auto& notes = client();
    // Waits for true and not just for an answer: dunst may still be starting when the client first
    // asks, and the client must notice when the name is taken later.
    ASSERT_TRUE(waitUntil([&] { return notes.available() == true; })) << "dunst did not take the bus name";
    notes.post("clip-a", kMessage);
    ASSERT_TRUE(waitUntil([&] { return displayed() == "1"; })) << displayed().toStdString();
    waitUntil([] { return false; }, 300);
    notes.post("clip-a", kMessage);
    // A fixed wait, because the count is "1" before and after a proper replacement; only time can
    // bring out a second notification.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(displayed(), "1");
    // A notification that was closed and shown anew would have left the first one in the history.
    EXPECT_EQ(control({"count", "history"}), "0");

    control({"action", "0"});
    ASSERT_TRUE(waitUntil([&] { return !actions.empty(); }));
    EXPECT_EQ(actions.front().first, "clip-a");

    notes.withdraw({"clip-a"});
    EXPECT_TRUE(waitUntil([&] { return displayed() == "0"; })) << displayed().toStdString();
    dunst.terminate();
    // Waiting lets dunst end by itself; a QProcess destroyed while its program still runs kills
    // it.
    dunst.waitForFinished();
}
// A reminder's timer fired while Morvel was not running: the words left for it are shown once, with
// the sound and no buttons (nothing is there to answer them); nothing while Morvel runs, for a clip
// with nothing left, or for an argument that is no UUID.
TEST_F(NotificationsTest, AReminderLeftWithTheDesktopIsShownOnceWhileMorvelIsNotRunning)
{
    RecordingServer server({"actions", "body", "body-markup"});
    serve(server);
    QTemporaryDir runtime;
    const Uuid clip = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    const QString words = SystemdReminderBackups::wordsFile(runtime.path(), clip);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(words).path()));
    // Writes the reminder's words afresh, in the form deliver() reads: title, body and whether to
    // sound.
    const auto leave = [&] {
        QFile file(words);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"title": "Pay <rent>", "body": "Reminder\nthe <b>invoice</b>", "sound": true})");
    };
    // Blocking calls: made on another thread while this one serves the bus.
    const auto deliver = [&](const QString& argument) {
        auto done = std::async(std::launch::async, [&] {
            return SystemdReminderBackups::deliver(runtime.path(), argument, bus.connect("deliverer"));
        });
        // A wait of zero seconds only polls the future, so waitUntil() keeps turning the event
        // loop and the server can answer the other thread. Calling get() straight away would leave
        // both threads waiting for each other.
        EXPECT_TRUE(waitUntil([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return done.get();
    };

    leave();
    {
        QDBusConnection morvel = bus.connect("morvel");
        // Owning this name on the bus is what makes Morvel count as running.
        ASSERT_TRUE(morvel.registerService("com.velquor.morvel"));
        EXPECT_EQ(deliver("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), 0);
        EXPECT_TRUE(server.notified.empty());
        // The words stay on disk, and the delivery further down uses this same file without a
        // second leave().
        EXPECT_TRUE(QFile::exists(words));
        morvel.unregisterService("com.velquor.morvel");
    }
    EXPECT_EQ(deliver("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), 0);
    ASSERT_EQ(server.notified.size(), 1u);
    EXPECT_EQ(server.notified[0].summary, "Pay <rent>");
    // This server takes markup, so the body is escaped just as the running client does it.
    EXPECT_EQ(server.notified[0].body, "Reminder\nthe &lt;b&gt;invoice&lt;/b&gt;");
    EXPECT_TRUE(server.notified[0].actions.isEmpty());
    EXPECT_EQ(server.notified[0].hints.value("sound-name").toString(), "message-new-instant");
    // Removing the file is what makes the reminder appear once: the next delivery finds nothing
    // left and still ends with 0.
    EXPECT_FALSE(QFile::exists(words));
    EXPECT_EQ(deliver("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), 0);
    // An argument that does not parse as a UUID ends with 2, apart from the 0 that also covers
    // having nothing to show.
    EXPECT_EQ(deliver("../../etc/passwd"), 2);
    EXPECT_EQ(server.notified.size(), 1u);
}

}
}
