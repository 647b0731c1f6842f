// Runs the real host program between a test "browser" (its standard input and output) and a
// stub application socket.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "bridge/host/HostIO.h"
#include "core/bridge/BridgeProtocol.h"

// Checks the relay from outside, through the pipes, the socket and the exit status of a spawned
// host process, and tests HostIO::sendAll directly on a socket pair. The fixture gives each run
// its own temporary folder with a copy of the host and the data folder the host is pointed at. A
// test that wants an application calls startApp before startHost, because startHost accepts a
// connection only when a listener is already there. Frames then go in through send and are read
// back through FrameSource, and exitStatus collects the process.
extern char** environ;

namespace morvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Takes ints so that values above 127, such as 255, can be written plainly; used to build raw
// length prefixes that frame() would not produce.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// Reads whole frames from a descriptor, waiting at most `timeout` for each read.
class FrameSource {
public:
    explicit FrameSource(int fd) : fd_(fd) {}

    // One read may complete several frames or none, so finished payloads queue in pending_ and are
    // handed out in order before the descriptor is read again. A time-out, end of stream, read
    // error and malformed frame all give nullopt; an empty frame gives an empty string instead.
    std::optional<std::string> next(std::chrono::milliseconds timeout = 10s)
    {
        for (;;) {
            if (!pending_.empty()) {
                std::string payload = std::move(pending_.front());
                pending_.erase(pending_.begin());
                return payload;
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(timeout.count())) <= 0)
                return std::nullopt;
            char buffer[65536];
            const ssize_t n = HostIO::readSome(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return std::nullopt;
            auto result = reader_.append(std::string_view(buffer, std::size_t(n)));
            if (result.failure)
                return std::nullopt;
            for (auto& payload : result.payloads)
                pending_.push_back(std::move(payload));
        }
    }

    // True when the other side closed without sending anything more.
    bool ended(std::chrono::milliseconds timeout = 10s)
    {
        // poll also reports a hang-up, though only POLLIN is asked for, and the read then returns
        // 0. If there is data instead, one byte of it is consumed and the result is false.
        pollfd p{fd_, POLLIN, 0};
        char c;
        return ::poll(&p, 1, int(timeout.count())) == 1 && HostIO::readSome(fd_, &c, 1) == 0;
    }

private:
    int fd_;
    BridgeProtocol::FrameReader reader_{BridgeProtocol::maxFrameBytes};
    std::vector<std::string> pending_;
};

class BridgeHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Writing to a host that has already exited must fail with an error and not kill the test
        // process. An ignored signal stays ignored across exec, so the host inherits this too.
        std::signal(SIGPIPE, SIG_IGN);
        char pattern[] = "/tmp/morvel-bridge-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // A copy of the host with nothing beside it: no application gets started.
        fs::copy_file(MORVEL_BRIDGE_HOST, dir_ / "morvel-bridge");
        fs::create_directories(dir_ / "data/Morvel");
        fs::permissions(dir_ / "data/Morvel", fs::perms::owner_all);
        socketPath_ = (dir_ / "data/Morvel/bridge.sock").string();
    }

    void TearDown() override
    {
        // exitStatus sets host_ to -1 once it has reaped the process. The check matters because
        // kill(-1, ...) would signal every process the user may signal.
        if (host_ > 0) {
            ::kill(host_, SIGKILL);
            ::waitpid(host_, nullptr, 0);
        }
        // Resetting each descriptor lets TearDown run more than once on the same fixture, as
        // EndConditions does.
        for (int* fd : {&toHost_, &fromHost_, &listener_, &app_}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
        host_ = -1;
        fs::remove_all(dir_);
    }

    int listenOn(const std::string& path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The zeroed address supplies the terminating null, so the path must be shorter than
        // sun_path, 108 bytes on Linux. The fixture's path takes 54. bind creates the socket file
        // and fails if one is already there.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(), path.size());
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd, 4), 0);
        return fd;
    }

    void startApp() { listener_ = listenOn(socketPath_); }

    void startHost()
    {
        // Close-on-exec keeps the test's own pipe ends out of the host; dup2 clears the flag on
        // the copies at 0 and 1. A host that inherited the write end of its own input would never
        // see the browser close it.
        int in[2], out[2];
        ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // The whole environment of the host: the real home and data folders of whoever runs the
        // tests stay out of reach.
        std::vector<std::string> env = {"HOME=" + dir_.string(), "XDG_DATA_HOME=" + (dir_ / "data").string(),
                                        "PATH=/usr/bin:/bin"};
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string program = (dir_ / "morvel-bridge").string();
        // Chrome passes the calling extension's origin as the first argument of a native messaging
        // host.
        char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("chrome-extension://x/"), nullptr};
        ASSERT_EQ(::posix_spawn(&host_, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
        // The child's pipe ends are closed in the test as well. While out[1] stayed open here,
        // fromHost_ would never report the end of the stream.
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        toHost_ = in[1];
        fromHost_ = out[0];
        // The host has to connect by itself, before any request is sent. Polling first makes a
        // host that doesn't connect fail the test after 5 seconds, where accept4 would block.
        if (listener_ >= 0) {
            pollfd p{listener_, POLLIN, 0};
            ASSERT_EQ(::poll(&p, 1, 5000), 1);
            app_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            ASSERT_GE(app_, 0);
        }
    }

    void send(int fd, std::string_view data) { ASSERT_TRUE(HostIO::writeAll(fd, data)); }

    // The host's exit status, or -1 when it is still running after `timeout`.
    int exitStatus(std::chrono::milliseconds timeout = 5s)
    {
        // Polls with WNOHANG so that a test can also assert that the host is still running. Death
        // by a signal gives 128 plus its number, so SIGKILL (9) shows as 137.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(host_, &status, WNOHANG) == host_) {
                host_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

    fs::path dir_;
    std::string socketPath_;
    pid_t host_ = -1;
    // -1 means not open. A test that closes one of these itself must set it to -1, or TearDown
    // closes that number again, which may by then belong to another file.
    int toHost_ = -1, fromHost_ = -1, listener_ = -1, app_ = -1;
};

TEST_F(BridgeHostTest, RelaysFramesBothWays)
{
    startApp();
    startHost();
    // Started by a program that is no browser: requests pass byte for byte.
    const std::vector<std::string> requests = {R"({ "id": "1", "op": "hello" })", "[1,2]", "\"bare\"", "not json", ""};
    // The relay must not parse: the list includes text that isn't JSON and an empty payload, whose
    // frame is a bare prefix.
    for (const auto& request : requests)
        send(toHost_, BridgeProtocol::frame(request));
    FrameSource atApp(app_);
    for (const auto& request : requests)
        EXPECT_EQ(atApp.next(), request);

    // Replies come back whole, however many reads they take.
    const std::string large(300000, 'r');
    send(app_, BridgeProtocol::frame(large) + BridgeProtocol::frame("{}"));
    FrameSource atBrowser(fromHost_);
    EXPECT_EQ(atBrowser.next(), large);
    EXPECT_EQ(atBrowser.next(), "{}");

    // The browser closing its pipe ends the host, even with replies outstanding.
    ::close(toHost_);
    toHost_ = -1;
    EXPECT_EQ(exitStatus(), 0);
}

TEST_F(BridgeHostTest, EndConditions)
{
    // The lambdas capture the fixture, not descriptor values, so each acts on the descriptors
    // opened for its own round.
    struct Case {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"the application closes", [this] { ::close(app_), app_ = -1; }},
        // One write below PIPE_BUF arrives in one read: the frame before the bad prefix is dropped too.
        {"an oversized request",
         [this] {
             // Read as a little-endian length, 1, 0, 0, 4 is 1 + 4 × 16,777,216 = 67,108,865, one
             // byte over 64 MiB.
             send(toHost_, BridgeProtocol::frame("{}") + bytes({1, 0, 0, 4}) + "x");
         }},
        {"an oversized reply",
         [this] {
             send(app_, bytes({255, 255, 255, 255}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startApp();
        startHost();
        c.act();
        EXPECT_EQ(exitStatus(), 0);
        if (app_ >= 0) {
            FrameSource atApp(app_);
            EXPECT_TRUE(atApp.ended(2s));
        }
        EXPECT_TRUE(FrameSource(fromHost_).ended(2s));
        // Every case needs a new folder, socket and process. The SetUp after the last case is
        // undone by the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(BridgeHostTest, AnApplicationThatNeverReadsDoesNotHoldTheHost)
{
    startApp();
    startHost();
    // More than the socket holds: the host's write to the application cannot finish.
    std::thread browser([fd = toHost_] { HostIO::writeAll(fd, BridgeProtocol::frame(std::string(8 << 20, 'x'))); });
    // The join returns only after the host has taken the 8 MiB frame, apart from what the pipe
    // itself holds, although nothing reads at the application's end.
    browser.join();
    EXPECT_EQ(exitStatus(500ms), -1);
    // The browser going away ends the host although its write is still pending.
    ::close(toHost_);
    toHost_ = -1;
    EXPECT_EQ(exitStatus(), 0);
}

TEST(HostIOTest, ASendGivesUpOnlyWhenTheReaderStalls)
{
    int app[2], browser[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, app), 0);
    ASSERT_EQ(::pipe2(browser, O_CLOEXEC), 0);
    const std::string frame(8 << 20, 'x');
    // Takes at most 64 KiB per read with a pause after each, so 8 MiB needs at least 128 reads. It
    // ends when the sending side is shut down.
    const auto drain = [fd = app[1]] {
        char buffer[65536];
        while (HostIO::readSome(fd, buffer, sizeof buffer) > 0)
            std::this_thread::sleep_for(1ms);
    };

    // Nobody reads: the time-out ends the write.
    auto begin = std::chrono::steady_clock::now();
    // The write end of the browser pipe is still open, so the 300 ms limit applies and not the 100
    // ms one.
    EXPECT_FALSE(HostIO::sendAll(app[0], frame, browser[0], 300ms, 100ms));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 300ms);

    // A reader that keeps taking bytes keeps the write alive however long it takes, even after
    // the browser has gone.
    ::close(browser[1]);
    std::thread reader(drain);
    EXPECT_TRUE(HostIO::sendAll(app[0], frame, browser[0], 5s, 5s));
    ::shutdown(app[0], SHUT_WR);
    reader.join();

    // With the browser gone, a stalled reader is given the shorter time.
    for (int fd : {app[0], app[1]})
        ::close(fd);
    // The first pair was shut down for writing, so the stalled case needs a new one.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, app), 0);
    begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(HostIO::sendAll(app[0], frame, browser[0], 60s, 200ms));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 10s);
    for (int fd : {app[0], app[1], browser[0]})
        ::close(fd);
}

TEST_F(BridgeHostTest, AnswersAloneAndStartsTheApplicationDetached)
{
    // A stand-in application that notes where its standard streams go, and does not listen.
    const fs::path stub = dir_ / "morvel";
    const std::string started = (dir_ / "started").string();
    // /proc/$$ names the script's shell, not the substitution's subshell, whose output is a pipe.
    // The rename makes the result appear only when complete.
    std::ofstream(stub) << "#!/bin/sh\n"
                        << "streams=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
                        << "echo \"$streams\" > " << started << ".tmp && mv " << started << ".tmp " << started << "\n";
    fs::permissions(stub, fs::perms::owner_all);

    const auto begin = std::chrono::steady_clock::now();
    startHost();
    // A string id is echoed; a numeric id and a request that is no object are both answered with
    // an empty id.
    send(toHost_, BridgeProtocol::frame(R"({"id":"7","op":"hello"})") + BridgeProtocol::frame(R"({"id":7})")
                      + BridgeProtocol::frame("[]"));
    FrameSource atBrowser(fromHost_);
    EXPECT_EQ(atBrowser.next(), R"({"error":"app-not-running","id":"7"})");
    const auto waited = std::chrono::steady_clock::now() - begin;
    EXPECT_GE(waited, 4900ms);
    EXPECT_LT(waited, 8s);
    EXPECT_EQ(atBrowser.next(), R"({"error":"app-not-running","id":""})");
    EXPECT_EQ(atBrowser.next(), R"({"error":"app-not-running","id":""})");

    std::ifstream file(started);
    const std::string streams((std::istreambuf_iterator<char>(file)), {});
    // With the host's output inherited, the application could write into the browser's message
    // stream and hold the pipe open after the host ended.
    EXPECT_EQ(streams, "/dev/null\n/dev/null\n/dev/null\n");

    ::close(toHost_);
    toHost_ = -1;
    EXPECT_EQ(exitStatus(), 0);
}

TEST_F(BridgeHostTest, RefusesAServerOfAnotherUser)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to run a server as another user";
    // The other user must be able to reach the folder and create the socket there, so that the
    // refusal can't come from file permissions.
    for (const auto& folder : {dir_, dir_ / "data"})
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(dir_ / "data/Morvel", fs::perms::all);
    const pid_t server = ::fork();
    if (server == 0) {
        // The group goes first: after setuid the process may no longer change it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        const int fd = listenOn(socketPath_);
        const int peer = ::accept(fd, nullptr, nullptr);
        char buffer[4096];
        while (peer >= 0 && ::read(peer, buffer, sizeof buffer) > 0) {
        }
        ::_exit(0);
    }
    for (int i = 0; i < 200 && !fs::exists(socketPath_); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(socketPath_));
    // listener_ is still -1 in this process, so startHost accepts nothing; the forked server does.
    startHost();
    send(toHost_, BridgeProtocol::frame(R"({"id":"secret","op":"ingest","data":"page text"})"));
    EXPECT_EQ(FrameSource(fromHost_).next(), R"({"error":"app-not-running","id":"secret"})");
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
}

}
}
