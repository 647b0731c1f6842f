#pragma once
// The real morvel and its host installed side by side in a folder of their own, on a private X
// server and session bus, with Chromium "installed" for the user (its folder exists), so that the
// application's installer writes the host manifest where headless Chromium reads it. Shared by
// the end-to-end test and the round-trip benchmark.
#include "tests/bridge/e2e/ChromiumHarness.h"

#include "core/bridge/BridgeProtocol.h"

#include <memory>

namespace morvel::e2e {

// An X server and a session bus of our own.
class Desktop {
public:
    explicit Desktop(const fs::path& dir)
    {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return;
        // Descriptor 3 of the child is the one Xvfb writes its display number to.
        int writeEnd = ::fcntl(pipe[1], F_DUPFD_CLOEXEC, 10);
        ::close(pipe[1]);
        xvfb_ =
            spawn({"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"},
                  {"PATH=/usr/bin:/bin"}, dir / "xvfb.log", writeEnd);
        ::close(writeEnd);
        std::string number;
        std::atomic<bool> never{false};
        char c;
        while (waitReadable(pipe[0], never, 30s) && ::read(pipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(pipe[0]);
        if (!number.empty())
            display = ":" + number;

        const fs::path bus = dir / "bus";
        dbus_ = spawn(
            {"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + bus.string()},
            {"PATH=/usr/bin:/bin"}, dir / "dbus.log");
        for (const auto deadline = std::chrono::steady_clock::now() + 30s;
             !fs::exists(bus) && std::chrono::steady_clock::now() < deadline;)
            std::this_thread::sleep_for(20ms);
        if (fs::exists(bus))
            busAddress = "unix:path=" + bus.string();
    }
    ~Desktop()
    {
        stopSession(dbus_);
        stopSession(xvfb_);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    std::string display;
    std::string busAddress;

private:
    pid_t xvfb_ = -1;
    pid_t dbus_ = -1;
};

inline bool waitUntil(const std::function<bool()>& done, std::chrono::seconds timeout)
{
    for (const auto deadline = std::chrono::steady_clock::now() + timeout; !done();) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

class BrowserSession {
public:
    // What is missing to run it; empty when everything is there.
    static std::string missingProgram()
    {
        for (const char* program : {chromium, "/usr/bin/Xvfb", "/usr/bin/dbus-daemon"})
            if (::access(program, X_OK) != 0)
                return program;
        return {};
    }

    // `app` and `host`: the built programs. The folder goes beside the build, so that they can be
    // linked in rather than copied; it is removed at the end.
    BrowserSession(const fs::path& builtApp, const fs::path& builtHost)
    {
        std::string pattern = (builtApp.parent_path().parent_path() / "bridge-e2e-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return;
        dir = pattern;
        home = dir / "home";
        config = dir / "config";
        data = dir / "data";
        extension = dir / "extension";
        const fs::path runtime = dir / "run", bin = dir / "bin";
        for (const auto& folder : {home, config / "Morvel", data, runtime, bin})
            fs::create_directories(folder);
        fs::permissions(runtime, fs::perms::owner_all);
        // Chromium is installed for this user: its folder is there before morvel starts.
        fs::create_directories(config / "chromium");
        // The diagnostics log is an oracle.
        std::ofstream(config / "Morvel/defaults.json")
            << R"({"captureDiagnostics": true, "morvel.onboarding.state": "completed"})";

        // The application and its host, installed side by side.
        app = bin / "morvel";
        host = bin / BridgeProtocol::helperName;
        for (const auto& [from, to] : {std::pair{builtApp, app}, {builtHost, host}}) {
            std::error_code error;
            fs::create_hard_link(from, to, error);
            if (error)
                fs::copy_file(from, to);
        }
        manifest = config / "chromium/NativeMessagingHosts" / (std::string(BridgeProtocol::hostName) + ".json");
        socketFile = data / "Morvel" / BridgeProtocol::socketName;

        desktop = std::make_unique<Desktop>(dir);
        env = {
            "HOME=" + home.string(),
            "XDG_CONFIG_HOME=" + config.string(),
            "XDG_DATA_HOME=" + data.string(),
            "XDG_CACHE_HOME=" + (dir / "cache").string(),
            "XDG_RUNTIME_DIR=" + runtime.string(),
            "DISPLAY=" + desktop->display,
            "DBUS_SESSION_BUS_ADDRESS=" + desktop->busAddress,
            "QT_QPA_PLATFORM=xcb",
            "PATH=/usr/bin:/bin",
        };
    }
    ~BrowserSession()
    {
        stopSession(browser);
        stopSession(morvel);
        desktop.reset();
        if (!dir.empty())
            fs::remove_all(dir);
    }
    BrowserSession(const BrowserSession&) = delete;
    BrowserSession& operator=(const BrowserSession&) = delete;

    // Why the session cannot run; empty when it can.
    std::string problem() const
    {
        if (dir.empty())
            return "no folder for the session";
        if (desktop->display.empty())
            return "no X server: " + readFile(dir / "xvfb.log");
        if (desktop->busAddress.empty())
            return "no session bus: " + readFile(dir / "dbus.log");
        return {};
    }

    // Starts morvel and waits until it has installed its manifest and listens.
    bool startMorvel()
    {
        morvel = spawn({app.string()}, env, dir / "morvel.log");
        if (morvel > 0 && waitUntil([&] { return fs::exists(manifest) && fs::exists(socketFile); }, 60s))
            return true;
        stopSession(morvel);
        morvel = -1;
        return false;
    }
    // Stops morvel; true when it went on being asked.
    bool stopMorvel(std::chrono::milliseconds grace = 5s)
    {
        const bool asked = stopSession(morvel, grace);
        morvel = -1;
        return asked;
    }

    // Headless Chromium with the test extension, which takes its steps from `steps`.
    bool startBrowser(const StepServer& steps)
    {
        writeExtension(extension, steps.port);
        browser = startChromium(config / "chromium", extension, env, dir / "chromium.log");
        return browser > 0;
    }
    void stopBrowser()
    {
        stopSession(browser);
        browser = -1;
    }

    std::string logs() const { return readFile(dir / "chromium.log") + readFile(dir / "morvel.log"); }

    fs::path dir, home, config, data, extension, app, host, manifest, socketFile;
    std::vector<std::string> env;
    std::unique_ptr<Desktop> desktop;
    pid_t morvel = -1;
    pid_t browser = -1;
};

}
