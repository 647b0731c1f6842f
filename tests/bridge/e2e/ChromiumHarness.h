#pragma once
// What the end-to-end tests with a real browser share: Debian's Chromium, headless with a fresh
// profile, loading our test extension, and a small HTTP listener that hands the extension its
// steps and takes its results (tests/bridge/e2e/extension/bg.template.js).
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bridge/host/HostIO.h"
#include "core/base/Json.h"

namespace morvel::e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using json = nlohmann::json;

constexpr const char* chromium = "/usr/lib/chromium/chromium";
// The test extension's id, from the public key in its manifest.
constexpr const char* extensionID = "bnedinlfcpgeappnhjepeepkmphalbnp";

inline std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Polls `fd` for input; false after `timeout` or when `stop` is set.
inline bool waitReadable(int fd, const std::atomic<bool>& stop, std::chrono::milliseconds timeout = 60s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!stop && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) == 1)
            return true;
    }
    return false;
}

// Starts a program in a session of its own with exactly this environment, its output into `log`
// and, when given, `fd3` as its descriptor 3.
inline pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& log,
                   int fd3 = -1)
{
    std::vector<char*> argv, envp;
    std::vector<std::string> a = args, e = env;
    for (auto& s : a)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : e)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (fd3 >= 0)
        posix_spawn_file_actions_adddup2(&actions, fd3, 3);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// Ends a program started by spawn and everything it started (its session): asked first, then
// killed when it has not gone within `grace`. True when it went on being asked.
inline bool stopSession(pid_t pid, std::chrono::milliseconds grace = 5s)
{
    if (pid <= 0)
        return true;
    ::kill(-pid, SIGTERM);
    bool reaped = false;
    for (const auto deadline = std::chrono::steady_clock::now() + grace;
         !reaped && std::chrono::steady_clock::now() < deadline;) {
        reaped = ::waitpid(pid, nullptr, WNOHANG) == pid;
        if (!reaped)
            std::this_thread::sleep_for(20ms);
    }
    ::kill(-pid, SIGKILL);
    if (!reaped)
        ::waitpid(pid, nullptr, 0);
    return reaped;
}

// Serves the extension its steps (GET /step/<n>) and takes its results (POST /result).
class StepServer {
public:
    explicit StepServer(std::vector<json> steps, std::function<void(std::size_t)> beforeStep)
        : steps_(std::move(steps))
        , beforeStep_(std::move(beforeStep))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port stays 0 when nothing listens.
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
            && ::listen(listener_, 8) == 0
            && ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    ~StepServer()
    {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    std::optional<json> result(std::chrono::seconds timeout)
    {
        std::unique_lock lock(mutex_);
        if (!ready_.wait_for(lock, timeout, [this] { return result_.has_value(); }))
            return std::nullopt;
        return result_;
    }

    int port = 0;

private:
    void serve()
    {
        while (waitReadable(listener_, stop_, 600s)) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                handle(fd);
        }
    }

    void handle(int fd)
    {
        std::string request;
        char buffer[65536];
        std::size_t bodyStart = std::string::npos;
        std::size_t contentLength = 0;
        while (waitReadable(fd, stop_, 10s)) {
            const ssize_t n = HostIO::readSome(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            request.append(buffer, std::size_t(n));
            if (bodyStart == std::string::npos && (bodyStart = request.find("\r\n\r\n")) != std::string::npos) {
                bodyStart += 4;
                const auto header = request.find("Content-Length: ");
                if (header != std::string::npos && header < bodyStart)
                    contentLength = std::stoul(request.substr(header + 16));
            }
            if (bodyStart != std::string::npos && request.size() >= bodyStart + contentLength)
                break;
        }
        std::string body = "null";
        if (request.starts_with("GET /step/")) {
            const std::size_t index = std::stoul(request.substr(10));
            if (index < steps_.size()) {
                beforeStep_(index);
                body = steps_[index].dump();
            }
        } else if (request.starts_with("POST /result") && bodyStart != std::string::npos) {
            std::lock_guard lock(mutex_);
            result_ = Json::parse(request.substr(bodyStart));
            ready_.notify_all();
        }
        HostIO::writeAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nAccess-Control-Allow-Origin: *\r\n"
                             "Connection: close\r\nContent-Length: "
                                 + std::to_string(body.size()) + "\r\n\r\n" + body);
        ::close(fd);
    }

    std::vector<json> steps_;
    std::function<void(std::size_t)> beforeStep_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::optional<json> result_;
};

// The test extension in `folder`, fetching its steps from the listener on `port`.
inline void writeExtension(const fs::path& folder, int port)
{
    fs::create_directories(folder);
    const fs::path source = fs::path(MORVEL_SOURCE_DIR) / "tests/bridge/e2e/extension";
    std::ofstream(folder / "manifest.json") << readFile(source / "manifest.json");
    std::string script = readFile(source / "bg.template.js");
    script.replace(script.find("@PORT@"), 6, std::to_string(port));
    std::ofstream(folder / "bg.js") << script;
}

// Headless Chromium with `userDataDir` as its profile (where it reads host manifests too) and the
// extension in `extension` loaded; everything else off that would reach the network.
inline pid_t startChromium(const fs::path& userDataDir, const fs::path& extension, const std::vector<std::string>& env,
                           const fs::path& log)
{
    return spawn({chromium, "--headless=new", "--no-sandbox", "--no-first-run", "--disable-gpu",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--user-data-dir=" + userDataDir.string(), "--load-extension=" + extension.string(), "about:blank"},
                 env, log);
}

}
