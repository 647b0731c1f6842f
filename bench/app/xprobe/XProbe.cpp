// Whole-program measurements on an X display, as a person would see them:
//
//   xprobe show <rounds> <window name> <min width> <show command> <hide command>
//     Each round runs the show command (a key chord "key:ctrl+super+v", pressed through XTest, or
//     a program with its arguments after "run:") and times it until a top-level window whose name
//     holds that text, at least that wide, is mapped and has drawn (its first damage). Then it runs the
//     hide command and waits until the window is unmapped. Prints one line per round and the
//     median and 95th percentile in milliseconds.
//   xprobe move <seconds> <rate>
//     Moves the pointer like a mouse (relative motion through XTest) at the given rate.
//   xprobe start <seconds> <class> <bus call|-> <chord|-> <window name> <program> [arguments...]
//     Starts the program and follows it for that many seconds: when its tray icon (a window of that
//     WM_CLASS) is embedded; then, unless the bus call is "-", how fast its main thread answers a
//     method call over the session bus ("service:path:method", which the main thread answers), one
//     call after the other, and when it answered the last call that waited over 100 ms (the main
//     thread is free from then on), and each call that waited that long.
//     The chord, unless "-", is pressed once, 0.7 s after the icon is embedded (the store is being
//     opened then), and timed until a window of that name is mapped; every mapping of that window
//     is counted (a press the program takes late is played again later). Then the CPU time the
//     program has used. The program is left running; its pid is the first line printed.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Presses a chord such as "ctrl+super+v" through XTest.
void pressChord(Display* display, const std::string& chord)
{
    std::vector<KeyCode> keys;
    std::size_t from = 0;
    while (from <= chord.size()) {
        const std::size_t plus = chord.find('+', from);
        std::string name = chord.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
        if (name == "ctrl")
            name = "Control_L";
        else if (name == "super")
            name = "Super_L";
        else if (name == "alt")
            name = "Alt_L";
        else if (name == "shift")
            name = "Shift_L";
        keys.push_back(XKeysymToKeycode(display, XStringToKeysym(name.c_str())));
        if (plus == std::string::npos)
            break;
        from = plus + 1;
    }
    for (KeyCode key : keys)
        XTestFakeKeyEvent(display, key, True, CurrentTime);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        XTestFakeKeyEvent(display, *key, False, CurrentTime);
    XFlush(display);
}

// Runs "key:<chord>" or "run:<program> <arguments...>" (split at spaces), not waiting for it.
void perform(Display* display, const std::string& command)
{
    if (command.rfind("key:", 0) == 0) {
        pressChord(display, command.substr(4));
        return;
    }
    std::vector<std::string> words;
    std::size_t from = 4;
    while (from < command.size()) {
        const std::size_t space = command.find(' ', from);
        words.push_back(command.substr(from, space == std::string::npos ? std::string::npos : space - from));
        if (space == std::string::npos)
            break;
        from = space + 1;
    }
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) {
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    }
}

// The window's title (_NET_WM_NAME, else WM_NAME) holds the text.
bool nameMatches(Display* display, Window window, const char* name)
{
    for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1024, False, AnyPropertyType,
                               &type, &format, &count, &remaining, &data)
                == Success
            && data) {
            const std::string title(reinterpret_cast<const char*>(data), count);
            XFree(data);
            if (format == 8 && count > 0)
                return title.find(name) != std::string::npos;
        }
    }
    return false;
}

// The client window of that name and width among the root's children and their children.
Window findWindow(Display* display, const char* name, int minWidth)
{
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        std::vector<Window> candidates{children[i]};
        Window* inner = nullptr;
        unsigned innerCount = 0;
        Window r = 0, p = 0;
        if (XQueryTree(display, children[i], &r, &p, &inner, &innerCount)) {
            candidates.insert(candidates.end(), inner, inner + innerCount);
            if (inner)
                XFree(inner);
        }
        for (Window candidate : candidates) {
            XWindowAttributes attributes;
            if (nameMatches(display, candidate, name) && XGetWindowAttributes(display, candidate, &attributes)
                && attributes.width >= minWidth) {
                found = candidate;
                break;
            }
        }
    }
    if (children)
        XFree(children);
    return found;
}

bool waitEvent(Display* display, int timeoutMs, const std::function<bool(const XEvent&)>& wanted)
{
    const auto start = Clock::now();
    while (millisecondsSince(start) < timeoutMs) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (wanted(event))
                return true;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 10);
    }
    return false;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const double rank = p * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(rank);
    const std::size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (rank - static_cast<double>(low));
}

int show(Display* display, int rounds, const char* name, int minWidth, const std::string& showCommand,
         const std::string& hideCommand)
{
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "xprobe: no DAMAGE extension\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    std::vector<double> times;
    Window window = 0;
    Damage damage = 0;
    for (int round = 0; round <= rounds; ++round) {
        if (damage)
            XDamageSubtract(display, damage, None, None);
        XSync(display, False);
        const auto start = Clock::now();
        perform(display, showCommand);
        // Follow the events until the window is mapped and has drawn since the start.
        bool mapped = false, drawn = false;
        while (!(mapped && drawn) && millisecondsSince(start) < 10000) {
            waitEvent(display, 20, [&](const XEvent& e) {
                if (window && e.type == MapNotify && e.xmap.window == window)
                    mapped = true;
                if (e.type == damageEvent + XDamageNotify)
                    drawn = true;
                return mapped && drawn;
            });
            if (!window) {
                // The first showing makes the window: find it, then follow it.
                window = findWindow(display, name, minWidth);
                if (window) {
                    XSelectInput(display, window, StructureNotifyMask);
                    damage = XDamageCreate(display, window, XDamageReportNonEmpty);
                    XSync(display, False);
                    mapped = drawn = true;  // the first round only builds the window
                }
            }
        }
        const double ms = millisecondsSince(start);
        if (!mapped) {
            std::fprintf(stderr, "xprobe: round %d: no window \"%s\" after 10 s\n", round, name);
            return 1;
        }
        if (round == 0) {
            std::printf("first show (makes the window): %.1f ms\n", ms);
        } else {
            std::printf("round %d: %.1f ms%s\n", round, ms, drawn ? "" : " (mapped, nothing drawn)");
            times.push_back(ms);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        perform(display, hideCommand);
        waitEvent(display, 5000,
                  [window](const XEvent& e) { return e.type == UnmapNotify && e.xunmap.window == window; });
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }
    std::printf("shown and drawn: median %.1f ms, p95 %.1f ms over %d rounds\n", percentile(times, 0.5),
                percentile(times, 0.95), rounds);
    return 0;
}

int move(Display* display, double seconds, int rate)
{
    const auto start = Clock::now();
    const auto step = std::chrono::microseconds(1000000 / rate);
    auto next = start;
    int sign = 1;
    long moves = 0;
    while (millisecondsSince(start) < seconds * 1000) {
        XTestFakeRelativeMotionEvent(display, sign * 3, sign, CurrentTime);
        XFlush(display);
        sign = -sign;
        ++moves;
        next += step;
        std::this_thread::sleep_until(next);
    }
    XSync(display, False);
    std::printf("moved %ld times in %.1f s\n", moves, millisecondsSince(start) / 1000);
    return 0;
}

// The WM_CLASS class of the window is `wanted`.
bool classMatches(Display* display, Window window, const char* wanted)
{
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return false;
    const bool matches = (hint.res_class && std::strcmp(hint.res_class, wanted) == 0)
                         || (hint.res_name && std::strcmp(hint.res_name, wanted) == 0);
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return matches;
}

// User and system CPU seconds the process has used.
double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; fields >> field && i <= 15; ++i)
        if (i == 14 || i == 15)
            ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Calls a method of the program over the session bus, one call after another, which its main
// thread answers: each answer's wait is the main thread's business at that moment.
class BusPings {
public:
    BusPings(std::string service, std::string path, std::string method)
        : service_(std::move(service))
        , path_(std::move(path))
        , method_(std::move(method))
        , thread_([this] { run(); })
    {
    }
    ~BusPings()
    {
        stopping_ = true;
        thread_.join();
    }
    struct Answer {
        double sent;
        double waited;
    };
    // Milliseconds from `begun`.
    std::vector<Answer> answers(Clock::time_point begun)
    {
        const std::lock_guard lock(mutex_);
        std::vector<Answer> result;
        for (const auto& [sent, answered] : answers_)
            result.push_back({std::chrono::duration<double, std::milli>(sent - begun).count(),
                              std::chrono::duration<double, std::milli>(answered - sent).count()});
        return result;
    }

private:
    void run()
    {
        const QString service = QString::fromStdString(service_);
        const QString path = QString::fromStdString(path_);
        const QString method = QString::fromStdString(method_);
        while (!stopping_) {
            const auto sent = Clock::now();
            const QDBusMessage reply = QDBusConnection::sessionBus().call(
                QDBusMessage::createMethodCall(service, path, service, method), QDBus::Block, 120000);
            if (reply.type() == QDBusMessage::ReplyMessage) {
                const std::lock_guard lock(mutex_);
                answers_.emplace_back(sent, Clock::now());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    const std::string service_, path_, method_;
    std::mutex mutex_;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> answers_;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

int start(Display* display, double seconds, const char* className, const std::string& bus, const std::string& chord,
          const char* name, char** command)
{
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    pid_t pid = 0;
    const auto begun = Clock::now();
    // Its output goes nowhere: it outlives the probe, which must not hold the caller's pipes open.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid, command[0], &quiet, nullptr, command, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        std::fprintf(stderr, "xprobe: %s could not be started\n", command[0]);
        return 1;
    }
    std::printf("pid: %d\n", pid);
    std::fflush(stdout);
    // "service:path:method"
    std::optional<BusPings> pings;
    if (bus != "-") {
        const std::size_t first = bus.find(':'), second = bus.rfind(':');
        pings.emplace(bus.substr(0, first), bus.substr(first + 1, second - first - 1), bus.substr(second + 1));
    }
    double embedded = -1;
    double pressedAt = -1;
    double answered = -1;
    int mappings = 0;
    Window shown = 0;
    while (millisecondsSince(begun) < seconds * 1000) {
        waitEvent(display, 20, [&](const XEvent& e) {
            const double now = millisecondsSince(begun);
            if (e.type == ReparentNotify && embedded < 0 && e.xreparent.parent != root
                && classMatches(display, e.xreparent.window, className))
                embedded = now;
            if (e.type == MapNotify && pressedAt >= 0) {
                if (!shown && nameMatches(display, e.xmap.window, name))
                    shown = e.xmap.window;
                if (shown && e.xmap.window == shown) {
                    ++mappings;
                    if (answered < 0)
                        answered = now - pressedAt;
                }
            }
            return false;
        });
        if (embedded >= 0 && chord != "-" && pressedAt < 0 && millisecondsSince(begun) >= embedded + 700) {
            pressChord(display, chord);
            pressedAt = millisecondsSince(begun);
        }
    }
    if (embedded < 0) {
        std::fprintf(stderr, "xprobe: no tray icon of class %s after %.0f s\n", className, seconds);
        return 1;
    }
    std::printf("tray icon embedded: %.0f ms\n", embedded);
    if (pings) {
        // Free from the first answer on, but for the answers that waited over 100 ms.
        const auto answers = pings->answers(begun);
        double freeAt = answers.empty() ? millisecondsSince(begun) : answers.front().sent + answers.front().waited;
        double longest = 0;
        for (const auto& answer : answers) {
            longest = std::max(longest, answer.waited);
            if (answer.waited > 100)
                freeAt = std::max(freeAt, answer.sent + answer.waited);
        }
        std::printf("main thread free: %.0f ms (%zu answers, the first after %.0f ms, longest wait %.0f ms)\n",
                    std::max(freeAt, embedded), answers.size(),
                    answers.empty() ? -1.0 : answers.front().sent + answers.front().waited, longest);
        // Where the main thread was held up: each wait over 100 ms, when it began and how long it was.
        std::string waits;
        int held = 0;
        for (const auto& answer : answers)
            if (answer.waited > 100 && ++held <= 40)
                waits +=
                    " " + std::to_string(std::lround(answer.sent)) + "+" + std::to_string(std::lround(answer.waited));
        std::printf("waits over 100 ms: %d (ms from start + ms waited:%s%s)\n", held, waits.c_str(),
                    held > 40 ? " ..." : "");
    }
    if (chord != "-")
        std::printf("hotkey pressed at %.0f ms, window shown after %.0f ms, shown %d times\n", pressedAt, answered,
                    mappings);
    std::printf("cpu: %.2f s\n", cpuSeconds(pid));
    return 0;
}
}

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xprobe: no display\n");
        return 1;
    }
    if (argc == 7 && std::strcmp(argv[1], "show") == 0)
        return show(display, std::atoi(argv[2]), argv[3], std::atoi(argv[4]), argv[5], argv[6]);
    if (argc == 4 && std::strcmp(argv[1], "move") == 0)
        return move(display, std::atof(argv[2]), std::atoi(argv[3]));
    if (argc >= 8 && std::strcmp(argv[1], "start") == 0) {
        QCoreApplication application(argc, argv);  // for the session bus
        return start(display, std::atof(argv[2]), argv[3], argv[4], argv[5], argv[6], argv + 7);
    }
    std::fprintf(stderr, "usage: xprobe show <rounds> <name> <min width> <show> <hide> | move <seconds> <rate> | "
                         "start <seconds> <class> <bus call|-> <chord|-> <name> <program> [arguments...]\n");
    return 2;
}
