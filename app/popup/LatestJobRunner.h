#pragma once
#include <QObject>
#include <QThreadPool>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace morvel {

// Runs a view's jobs off its thread, one at a time, and hands each result back on the thread that
// owns the runner. Only the newest job counts: starting one makes every job before it stale; a
// stale job still waiting is skipped, one running sees `stop()` turn true and may give up, and
// the result of a stale job is never delivered.
class LatestJobRunner final : public QObject {
    Q_OBJECT
public:
    // What a job gives back: what to do with its result on the owner's thread (empty: nothing).
    using Delivery = std::function<void()>;
    using Job = std::function<Delivery(const std::function<bool()>& stop)>;
    // How a job is run: called once per job, which it runs once on any thread. Empty: on a thread
    // of the runner's own. (Tests run jobs at once, or when they choose, on the owner's thread.)
    using Run = std::function<void(std::function<void()> job)>;

    explicit LatestJobRunner(Run run = {}, QObject* parent = nullptr);
    ~LatestJobRunner() override;

    void start(Job job);
    // Makes every job stale.
    void cancel();
    // Whether the newest job's result is still to come.
    bool pending() const { return pending_; }
    // Waits for the newest job and delivers its result now (for a key that acts on the result).
    void finish();
    // Waits at most `budget` for the newest job and, if it finished, delivers its result now: what
    // a quick job gives shows in the same frame as what started it. Whether nothing is pending
    // after. Waits only for a job on the runner's own thread (another may wait for the caller).
    bool finishWithin(std::chrono::milliseconds budget);

private:
    struct Shared;
    void deliver(std::uint64_t generation);
    // Waits for the newest job (at most `budget`) and delivers its result; whether it did.
    bool waitAndDeliver(std::optional<std::chrono::milliseconds> budget);

    std::shared_ptr<Shared> shared_;
    Run run_;
    QThreadPool pool_;
    bool pending_ = false;
};

}
