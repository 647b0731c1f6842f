#pragma once
#include "platform/clipboard/ClipboardSnapshot.h"

#include <QStringList>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace morvel {

// The CLIPBOARD selection on a thread and X connection of its own, so no owner, however slow,
// holds up the interface:
// - counts changes of owner (XFixes); an owner that is one of our own windows is not counted here
//   (our writes are counted when we make them), and an owner that exits is no change;
// - reads another program's copy the moment it takes the clipboard, while it still owns it, with
//   the window of its program as it was then;
// - reads the offered types and the chosen forms, large ones (INCR) included, each step bounded by
//   a time-out and every read by a size limit;
// - finishes a copy whose program loses the clipboard while it sends a form (it goes on sending
//   what it was asked for), reading the newer copy meanwhile; copies are handed on in order;
// - holds CLIPBOARD_MANAGER while no other program does, and passes an exiting owner's request to
//   keep its content (SAVE_TARGETS) on, answering as told;
// - reports an owner that exits while it owns the content.
// Callbacks run on this thread; the caller moves them where it needs them.
class X11SelectionThread {
public:
    using NextForm = std::function<std::optional<QString>(const ClipboardSnapshot& sofar)>;

    struct Callbacks {
        // Whether a window belongs to this process (any thread).
        std::function<bool(std::uint32_t window)> isOwnWindow;
        // Another program took the clipboard: what the watching read found.
        std::function<void(ClipboardSnapshot)> changed;
        // The owner of the content counted as `changeCount` exited.
        std::function<void(long changeCount)> ownerGone;
        // An exiting owner asks to keep its content; answer through answerSaveRequest(id, kept).
        std::function<void(long changeCount, std::uint64_t id)> saveRequested;
    };

    struct Limits {
        double targetsTimeout = 1.0;  // seconds for the list of types
        // Seconds for the first answer of one form: as long as Qt's own reader waits (a program may
        // encode a large picture when asked, seconds on a busy machine).
        double convertTimeout = 5.0;
        double chunkTimeout = 2.0;       // seconds between two pieces of an incremental transfer
        double finishTimeout = 10.0;     // seconds a copy's forms may still take once another took the clipboard
        qsizetype maxBytes = 256 << 20;  // all forms of one read together
    };

    // Fails quietly (no counting, empty reads) when the display does not open.
    X11SelectionThread(const QByteArray& displayName, Callbacks callbacks);
    X11SelectionThread(const QByteArray& displayName, Callbacks callbacks, Limits limits);
    ~X11SelectionThread();
    X11SelectionThread(const X11SelectionThread&) = delete;
    X11SelectionThread& operator=(const X11SelectionThread&) = delete;

    bool connected() const { return connected_.load(); }
    long changeCount() const { return changeCount_.load(); }
    // Our own write: counted at once, by the writer.
    void countOwnWrite() { ++changeCount_; }

    // Every change of owner to another program from now on is read at once with `next` and
    // handed to Callbacks::changed; nothing is read at a change while there is no `next`.
    void watch(NextForm next);
    // Reads on this thread in request order; `done` runs here with the snapshot.
    void read(NextForm next, std::function<void(ClipboardSnapshot)> done);
    void answerSaveRequest(std::uint64_t id, bool kept);

private:
    struct Connection;
    struct Request {
        NextForm next;
        std::function<void(ClipboardSnapshot)> done;
    };
    struct Answer {
        std::uint64_t id;
        bool kept;
    };

    void run();
    void wake();
    NextForm watching();

    QByteArray displayName_;
    Callbacks callbacks_;
    Limits limits_;
    std::atomic<long> changeCount_{0};
    std::atomic<bool> connected_{false};
    std::atomic<bool> stopping_{false};
    int wakeFd_ = -1;
    std::mutex mutex_;
    NextForm watching_;
    std::deque<Request> requests_;
    std::deque<Answer> answers_;
    std::thread thread_;
};

}
