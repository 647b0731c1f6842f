// The bridge server under the load of local peers, with a real store in a temporary folder:
//   bench_app_bridge_load saves [clips]      saves per second through the socket, one at a time, into a
//                                            history of `clips` (45,000) with the popup's view made and hidden
//   bench_app_bridge_load idle [connections] threads and descriptors of the server while another process holds
//                                            `connections` (1,000) idle connections; whether a new peer is
//                                            answered then; how long the server takes to go
//   bench_app_bridge_load hello [bytes]      the server's memory after one hello whose id is `bytes` (1 MiB) long
//   bench_app_bridge_load slow [processes]   `processes` (8) other processes hold 16 connections each that send
//                                            hellos without end and read no reply (a closed one is opened
//                                            again); meanwhile a new peer says hello every half second for
//                                            30 s: how many were answered, and how long each took
// The server runs as in the program, with the descriptor limit of a desktop session (1,024). Prints the
// figures; run one at a time.
#include "app/bridge/BridgeServer.h"
#include "app/defaults/AppDefaults.h"
#include "app/popup/ClipboardPopupView.h"
#include "app/shell/AppState.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/tips/HelperTipStore.h"
#include "app/store/ClipSearchIndex.h"
#include "app/store/ClipboardStore.h"
#include "bench/MachineLoad.h"
#include "bench/ProcessMemory.h"
#include "bench/app/MixedClips.h"
#include "core/bridge/BridgeProtocol.h"
#include "platform/time/QtScheduler.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/MemoryClipboard.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace morvel;

namespace {

using json = nlohmann::json;

// A connection to the server, waiting up to `wait` for room in its backlog; -1 when there is none.
int connectTo(const std::string& path, std::chrono::milliseconds wait = std::chrono::seconds(5))
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    for (const auto deadline = std::chrono::steady_clock::now() + wait;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return -1;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            timeval timeout{5, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            return fd;
        }
        const int error = errno;
        ::close(fd);
        // EAGAIN: the server's backlog is full.
        if (error != EAGAIN || std::chrono::steady_clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool sendAll(int fd, const std::string& bytes)
{
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return true;
}

// The next reply on a connection; empty when none comes within the socket's time-out.
std::string nextReply(int fd, BridgeProtocol::FrameReader& reader, std::vector<std::string>& pending)
{
    char buffer[65536];
    while (pending.empty()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return {};
        for (auto& payload : reader.append(std::string_view(buffer, std::size_t(n))).payloads)
            pending.push_back(std::move(payload));
    }
    std::string reply = std::move(pending.front());
    pending.erase(pending.begin());
    return reply;
}

int countEntries(const char* folder, const char* linkPrefix = nullptr)
{
    int count = 0;
    if (DIR* dir = ::opendir(folder)) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            if (linkPrefix) {
                char target[64] = {};
                const std::string path = std::string(folder) + "/" + entry->d_name;
                if (::readlink(path.c_str(), target, sizeof target - 1) <= 0
                    || !std::string_view(target).starts_with(linkPrefix))
                    continue;
            }
            ++count;
        }
        ::closedir(dir);
    }
    return count;
}
// Of a process of ours, seen from another: when the server's descriptor table is full, it can open none.
std::string census(const std::string& pid)
{
    const std::string proc = "/proc/" + pid;
    return std::to_string(countEntries((proc + "/task").c_str())) + " threads, "
           + std::to_string(countEntries((proc + "/fd").c_str(), "socket:")) + " sockets, "
           + std::to_string(countEntries((proc + "/fd").c_str())) + " descriptors";
}

void setDescriptorLimit(rlim_t soft)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min(soft, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// Runs the main thread's events until `done` holds or `limit` has passed.
template <class Done>
bool runUntil(Done done, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// `flood <path> <n>`: n connections that send hellos without end and read nothing; a connection the
// server closes is opened again. Until standard input ends.
int floodMain(const std::string& path, int connections)
{
    const std::string hello = BridgeProtocol::frame(R"({"id":"flood","op":"hello"})");
    std::string burst;
    while (burst.size() < 65536)
        burst += hello;
    std::vector<int> fds(std::size_t(connections), -1);
    std::atomic<bool> done{false};
    std::thread watcher([&done] {
        char byte;
        while (::read(STDIN_FILENO, &byte, 1) > 0) {
        }
        done = true;
    });
    std::printf("flooding\n");
    std::fflush(stdout);
    while (!done) {
        for (int& fd : fds) {
            if (fd < 0) {
                fd = connectTo(path, std::chrono::milliseconds(0));
                if (fd >= 0)
                    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
                continue;
            }
            const ssize_t n = ::send(fd, burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                ::close(fd);
                fd = -1;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    watcher.join();
    return 0;
}

// Another process of the same user: `hold <path> <n>` opens n connections, says how many it got on
// standard output and keeps them until its standard input ends; `probe <path> <pid>` answers each
// line of its standard input with the threads and descriptors of the server's process `pid`, and
// "hello" with the answer to a hello of its own.
int peerMain(int argc, char** argv)
{
    const std::string what = argv[2], path = argv[3];
    if (what == "probe") {
        for (char line[64]; std::fgets(line, sizeof line, stdin);) {
            if (std::string_view(line) != "hello\n") {
                std::printf("%s\n", census(argv[4]).c_str());
            } else {
                const int fd = connectTo(path);
                BridgeProtocol::FrameReader reader(BridgeProtocol::maxFrameBytes);
                std::vector<std::string> pending;
                const std::string reply = fd >= 0 && sendAll(fd, BridgeProtocol::frame(R"({"id":"h","op":"hello"})"))
                                              ? nextReply(fd, reader, pending)
                                              : std::string();
                std::printf("%s\n", fd < 0 ? "no connection" : reply.empty() ? "no answer" : reply.c_str());
                if (fd >= 0)
                    ::close(fd);
            }
            std::fflush(stdout);
        }
        return 0;
    }
    if (what == "flood")
        return floodMain(path, argc > 4 ? std::atoi(argv[4]) : 16);
    setDescriptorLimit(RLIM_INFINITY);
    const int count = argc > 4 ? std::atoi(argv[4]) : 1000;
    // Until the server takes no more.
    int connected = 0;
    while (connected < count && connectTo(path, std::chrono::seconds(1)) >= 0)
        ++connected;
    std::printf("%d\n", connected);
    std::fflush(stdout);
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}

// Starts this program as a peer; its standard input and output are pipes of ours.
struct Peer {
    pid_t pid = -1;
    int in = -1;
    FILE* out = nullptr;

    Peer(const char* self, std::vector<std::string> arguments)
    {
        int toPeer[2], fromPeer[2];
        if (::pipe2(toPeer, O_CLOEXEC) != 0 || ::pipe2(fromPeer, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toPeer[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromPeer[1], STDOUT_FILENO);
        arguments.insert(arguments.begin(), {self, "--peer"});
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(toPeer[0]);
        ::close(fromPeer[1]);
        in = toPeer[1];
        out = ::fdopen(fromPeer[0], "r");
    }
    // Its line of output, running the main thread's events meanwhile.
    std::string line()
    {
        std::string text;
        std::atomic<bool> done{false};
        std::thread reader([&] {
            char buffer[4096];
            if (out && std::fgets(buffer, sizeof buffer, out))
                text = buffer;
            done = true;
        });
        runUntil([&] { return done.load(); }, 60000);
        reader.join();
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
    ~Peer()
    {
        if (in >= 0)
            ::close(in);
        if (out)
            std::fclose(out);
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
    }
};

struct Bench {
    QTemporaryDir root;
    QtScheduler scheduler;
    MemoryDefaultsFile defaultsFile;
    AppDefaults defaults{defaultsFile, scheduler};
    MemoryClipboard clipboard;
    std::unique_ptr<ClipboardStore> store;
    std::string socketPath;
    std::unique_ptr<BridgeServer> server;

    explicit Bench(int clips)
    {
        for (const char* flag : MixedClips::oneTimeJobsDone)
            defaults.set(flag, true);
        if (clips > 0) {
            QDir().mkpath(root.path() + "/Morvel");
            auto db = ClipDatabase::open((root.path() + "/Morvel/morvel.store").toStdString());
            MixedClips::write(*db, clips, 800000000);
            db->save();
        }
        QDir().mkpath(root.path() + "/run");
        StoreServices services{.defaults = defaults,
                               .scheduler = scheduler,
                               .clipboard = clipboard,
                               .supportRoot = root.path(),
                               .temporaryRoot = root.path() + "/run"};
        services.historyUnlimited = [] { return true; };
        services.systemLog = [](const QString&) {};
        store = std::make_unique<ClipboardStore>(std::move(services));
        socketPath = (root.path() + "/Morvel/bridge.sock").toStdString();
        server = std::make_unique<BridgeServer>(
            BridgeServices{scheduler, *store, socketPath, QStringLiteral("bench"), {}, {}, {}, {}});
        server->start();
    }
};

// Saves one text after another through the socket while the main thread serves them; saves per second.
double savesPerSecond(Bench& bench, int saves, int from)
{
    std::atomic<bool> finished{false};
    int failed = 0;
    QElapsedTimer took;
    took.start();
    std::thread client([&] {
        const int fd = connectTo(bench.socketPath);
        timeval timeout{60, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        BridgeProtocol::FrameReader reader(BridgeProtocol::maxFrameBytes);
        std::vector<std::string> pending;
        for (int i = from; i < from + saves; ++i) {
            const json request = {{"id", std::to_string(i)},
                                  {"op", "ingest"},
                                  {"kind", "text"},
                                  {"data", "A sentence saved from a page, number " + std::to_string(i)},
                                  {"pageUrl", "https://www.example.org/notes"}};
            if (!sendAll(fd, BridgeProtocol::frame(request.dump()))
                || !json::parse(nextReply(fd, reader, pending), nullptr, false).contains("clipId"))
                ++failed;
        }
        ::close(fd);
        finished = true;
    });
    runUntil([&] { return finished.load(); }, 600000);
    client.join();
    if (failed)
        std::printf("  (%d saves not acknowledged)\n", failed);
    return saves / (double(took.nsecsElapsed()) / 1e9);
}

int saves(int clips)
{
    Bench bench(clips);
    std::printf("history: %zu clips\n", bench.store->items().size());
    constexpr int count = 300;
    std::printf("saves through the bridge, no popup view: %.0f per second\n", savesPerSecond(bench, count, 0));

    // The popup's view as the program makes it at start, never shown.
    FakeLoginItem loginItem;
    SettingsStore settings(bench.defaults, loginItem);
    AppState appState;
    HelperTipStore helperTips(bench.defaults);
    ClipSearchIndex searchIndex;
    PopupServices services(*bench.store, settings, appState, helperTips, bench.scheduler, searchIndex);
    services.calendar = [] { return Calendar::utc(); };
    services.popupVisible = [] { return false; };
    ClipboardPopupView view(services, false, 0);
    std::printf("saves through the bridge, the popup hidden: %.0f per second\n", savesPerSecond(bench, count, count));
    return 0;
}

int idle(const char* self, int connections)
{
    Bench bench(0);
    QCoreApplication::processEvents();
    Peer probe(self, {"probe", bench.socketPath, std::to_string(::getpid())});
    const auto ask = [&probe](const char* what) {
        (void)!::write(probe.in, what, std::strlen(what));
        return probe.line();
    };
    const std::string before = ask("count\n");
    QElapsedTimer took;
    took.start();
    Peer holder(self, {"hold", bench.socketPath, std::to_string(connections)});
    const std::string held = holder.line();
    std::printf("another process connected %s times (of %d) in %.1f s\n", held.c_str(), connections,
                double(took.elapsed()) / 1000);
    // What the server accepted settles.
    runUntil([] { return false; }, 1000);
    std::printf("server before: %s; now: %s, with %d allowed\n", before.c_str(), ask("count\n").c_str(), [] {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        return int(limit.rlim_cur);
    }());
    std::printf("a new peer's hello: %s\n", ask("hello\n").c_str());
    took.restart();
    bench.server.reset();
    std::printf("the server went in %.2f s\n", double(took.nsecsElapsed()) / 1e9);
    return 0;
}

int slow(const char* self, int processes)
{
    Bench bench(0);
    QCoreApplication::processEvents();
    std::vector<std::unique_ptr<Peer>> floods;
    for (int i = 0; i < processes; ++i) {
        floods.push_back(std::make_unique<Peer>(self, std::vector<std::string>{"flood", bench.socketPath, "16"}));
        floods.back()->line();
    }
    runUntil([] { return false; }, 3000);  // they fill what they can
    // A peer that reads its replies, every half second: the time to its hello's answer (none: -1).
    std::vector<double> waits;
    std::atomic<bool> finished{false};
    std::thread probe([&] {
        for (int i = 0; i < 60; ++i) {
            const auto started = std::chrono::steady_clock::now();
            const int fd = connectTo(bench.socketPath, std::chrono::seconds(30));
            BridgeProtocol::FrameReader reader(BridgeProtocol::maxFrameBytes);
            std::vector<std::string> pending;
            timeval timeout{30, 0};
            if (fd >= 0)
                ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            const bool answered = fd >= 0 && sendAll(fd, BridgeProtocol::frame(R"({"id":"p","op":"hello"})"))
                                  && !nextReply(fd, reader, pending).empty();
            if (fd >= 0)
                ::close(fd);
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            waits.push_back(answered ? took : -1);
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, 500 - int(took * 1000))));
        }
        finished = true;
    });
    runUntil([&] { return finished.load(); }, 600000);
    probe.join();
    floods.clear();
    std::vector<double> served;
    for (const double wait : waits)
        if (wait >= 0)
            served.push_back(wait);
    std::sort(served.begin(), served.end());
    std::printf("%d processes x 16 connections flooding hellos, reading nothing\n", processes);
    std::printf("a new peer's hello, every half second: answered %zu of %zu", served.size(), waits.size());
    if (!served.empty())
        std::printf("; median %.3f s, slowest %.3f s", served[served.size() / 2], served.back());
    std::printf("\n");
    return 0;
}

int hello(std::size_t bytes)
{
    Bench bench(0);
    const long long before = processKilobytes("/proc/self/status", "VmRSS");
    std::atomic<bool> finished{false};
    std::string reply;
    QElapsedTimer took;
    took.start();
    std::thread client([&] {
        const int fd = connectTo(bench.socketPath);
        BridgeProtocol::FrameReader reader(BridgeProtocol::maxFrameBytes);
        std::vector<std::string> pending;
        if (sendAll(fd, BridgeProtocol::frame(json{{"id", std::string(bytes, 'x')}, {"op", "hello"}}.dump())))
            reply = nextReply(fd, reader, pending);
        finished = true;
    });
    long long peak = before;
    for (int tenth = 1; tenth <= 50 && !finished; ++tenth) {
        runUntil([&] { return finished.load(); }, 100);
        const long long now = processKilobytes("/proc/self/status", "VmRSS");
        peak = std::max(peak, now);
        if (tenth % 10 == 0 && !finished) {
            std::printf("  after %d s: resident memory %+.0f MB, no answer yet\n", tenth / 10, (now - before) / 1024.0);
            std::fflush(stdout);
        }
    }
    if (!finished) {
        std::printf("a hello with a %zu-byte id: no answer in 5 s; resident memory grew %.0f MB\n", bytes,
                    (peak - before) / 1024.0);
        std::fflush(stdout);
        _exit(0);  // the server is still building its answer
    }
    client.join();
    runUntil([] { return false; }, 200);
    std::printf("a hello with a %zu-byte id: answered %s in %.2f s; resident memory at most %+.1f MB, after %+.1f MB\n",
                bytes,
                reply.size() > 80 ? (reply.substr(0, 60) + "... (" + std::to_string(reply.size()) + " bytes)").c_str()
                                  : reply.c_str(),
                double(took.nsecsElapsed()) / 1e9, (peak - before) / 1024.0,
                (processKilobytes("/proc/self/status", "VmRSS") - before) / 1024.0);
    return 0;
}

}

int main(int argc, char** argv)
{
    if (argc > 3 && std::string_view(argv[1]) == "--peer")
        return peerMain(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "saves" && mode != "idle" && mode != "hello" && mode != "slow") {
        std::fprintf(stderr, "usage: bench_app_bridge_load saves [clips] | idle [connections] | hello [bytes] | "
                             "slow [processes]\n");
        return 2;
    }
    // A desktop session's limit; the peers raise their own.
    setDescriptorLimit(1024);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::printf("machine load at start: %s\n", loadAverage().c_str());
    const long argument = argc > 2 ? std::atol(argv[2]) : 0;
    if (mode == "saves")
        return saves(argument > 0 ? int(argument) : 45000);
    if (mode == "idle")
        return idle(argv[0], argument > 0 ? int(argument) : 1000);
    if (mode == "slow")
        return slow(argv[0], argument > 0 ? int(argument) : 8);
    return hello(argument > 0 ? std::size_t(argument) : std::size_t(1) << 20);
}
