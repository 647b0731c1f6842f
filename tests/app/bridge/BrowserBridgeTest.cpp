/*
 * Checks that a BrowserBridge keeps a listening server and the browsers' host manifests in step
 * with one published boolean, and that it remembers the last browser it saw. The fixture supplies
 * the config folder, the helper program, the installer and the server; a test then builds a bridge
 * and drives it through the setting, the event loop or noteSeen. Results are read from the
 * server's state, the manifest files on disk, the bridge's published values and the log lines
 * gathered in captureLines.
 */
#include "BridgeFixture.h"

#include "app/bridge/BrowserBridge.h"
#include "app/bridge/NativeHostInstaller.h"

namespace morvel::testing {
namespace {

// The switch with a real server and installer: Chrome and Vivaldi are installed.
class BrowserBridgeTest : public BridgeFixture {
protected:
    void SetUp() override
    {
        BridgeFixture::SetUp();
        // The server starts out stopped, so a later isListening() shows what the bridge did.
        server->stop();
        // A browser counts as installed when its config folder exists, so two empty folders are
        // enough.
        for (const char* browser : {"google-chrome", "vivaldi"})
            QDir().mkpath(config + "/" + browser);
        // The installer writes nothing unless the helper exists and is executable; its content is
        // never run here.
        QFile helperFile(helper);
        helperFile.open(QIODevice::WriteOnly);
        helperFile.close();
        helperFile.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        installer = std::make_unique<NativeHostInstaller>(config, helper, log());
    }
    void TearDown() override
    {
        // The bridge was handed the fixture's server, defaults and clock, so it goes before the
        // base class tears those down.
        bridge.reset();
        BridgeFixture::TearDown();
    }

    std::function<void(const std::function<QString()>&)> log()
    {
        return [this](const std::function<QString()>& message) { captureLines.push_back(message().toStdString()); };
    }
    void makeBridge()
    {
        bridge = std::make_unique<BrowserBridge>(*defaults, setting, scheduler.clock(), *installer, *server, log());
    }
    bool manifestIn(const char* browser) const
    {
        return QFile::exists(config + "/" + browser + "/NativeMessagingHosts/com.velquor.morvel.json");
    }
    // The prefix is shared by the "on" and "off" lines, so other bridge messages, such as a failed
    // manifest write, are left out.
    std::vector<std::string> bridgeLines() const
    {
        std::vector<std::string> result;
        for (const auto& line : captureLines)
            if (line.starts_with("bridge: o"))
                result.push_back(line);
        return result;
    }

    QString config = root.path() + "/config";
    QString helper = root.path() + "/morvel-bridge";
    Published<bool> setting{true};
    std::unique_ptr<NativeHostInstaller> installer;
    std::unique_ptr<BrowserBridge> bridge;
};

constexpr const char* on = "bridge: on, host manifests for [Chrome, Vivaldi]";
constexpr const char* off = "bridge: off, host manifests for []";

TEST_F(BrowserBridgeTest, OffAtLaunchLeavesNothingBehind)
{
    // A manifest of an earlier run.
    installer->install();
    // Without this check the later absence of the file could just mean that it had never been
    // written.
    ASSERT_TRUE(manifestIn("google-chrome"));
    setting.publish(false);
    makeBridge();
    bridge->start();
    EXPECT_FALSE(server->isListening());
    EXPECT_FALSE(manifestIn("google-chrome"));
    EXPECT_FALSE(manifestIn("vivaldi"));
    EXPECT_TRUE(bridge->registeredBrowsers().get().isEmpty());
    EXPECT_EQ(bridgeLines(), (std::vector<std::string>{off}));
}

TEST_F(BrowserBridgeTest, FollowsTheSettingFromStart)
{
    makeBridge();
    bridge->start();
    // No events have been processed yet, so start() itself must apply the current setting.
    EXPECT_TRUE(server->isListening());
    EXPECT_TRUE(manifestIn("vivaldi"));
    EXPECT_EQ(bridge->registeredBrowsers().get(), (QStringList{"Chrome", "Vivaldi"}));

    // Each step: what is assigned, then the lines that follow once the loop has run.
    const struct {
        const char* name;
        std::vector<bool> assigned;
        // The expected lines are cumulative, since captureLines is not cleared between steps. The
        // third step adds off, on and off to the two earlier lines, which makes five: values
        // published in a burst are acted on one by one and not merged into the last.
        std::vector<std::string> lines;
        bool listening;
    } steps[] = {
        {"the first value after start passes, though it repeats", {true}, {on, on}, true},
        {"a repeat after that does nothing", {true}, {on, on}, true},
        {"off, on and off in quick succession", {false, true, false}, {on, on, off, on, off}, false},
        {"off again does nothing", {false}, {on, on, off, on, off}, false},
        {"on", {true}, {on, on, off, on, off, on}, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        for (bool value : step.assigned)
            setting.publish(value);
        QCoreApplication::processEvents();
        EXPECT_EQ(bridgeLines(), step.lines);
        EXPECT_EQ(server->isListening(), step.listening);
        EXPECT_EQ(manifestIn("google-chrome"), step.listening);
    }
}

TEST_F(BrowserBridgeTest, RemembersTheLastBrowserAcrossLaunches)
{
    makeBridge();
    scheduler.manualClock().advance(42);
    bridge->noteSeen(std::string("Chromium"));
    EXPECT_EQ(bridge->lastBrowser().get(), QStringLiteral("Chromium"));
    EXPECT_EQ(bridge->lastSeen().get(), scheduler.clock().now());
    EXPECT_EQ(defaults->string(BrowserBridge::lastBrowserKey), "Chromium");

    // The new bridge is constructed before the assignment destroys the old one, so what it reads
    // must have been stored by noteSeen and not by a destructor. The clock has not moved since, so
    // now() is still the time seen.
    makeBridge();
    EXPECT_EQ(bridge->lastBrowser().get(), QStringLiteral("Chromium"));
    EXPECT_EQ(bridge->lastSeen().get(), scheduler.clock().now());

    // A request that names no browser clears it, and is still seen.
    scheduler.manualClock().advance(5);
    bridge->noteSeen(std::nullopt);
    EXPECT_FALSE(bridge->lastBrowser().get());
    // The key is removed, not stored empty, and the next bridge therefore starts with no browser.
    EXPECT_FALSE(defaults->contains(BrowserBridge::lastBrowserKey));
    makeBridge();
    EXPECT_FALSE(bridge->lastBrowser().get());
    EXPECT_EQ(bridge->lastSeen().get(), scheduler.clock().now());
}

}
}
