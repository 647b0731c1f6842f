/*
 * Runs jobs so that only the newest delivers its result. start() numbers a job, the job leaves its
 * delivery in the shared state under that number, and deliver() hands it over once, whether
 * reached through the event loop, from a job run in the runner's own thread or from finish(). A
 * later start(), cancel() or the destructor raises the number, which tells older jobs to stop and
 * voids their deliveries.
 */
#include "app/popup/LatestJobRunner.h"

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace morvel {

// What the runner and its jobs share; a job may outlive the runner.
struct LatestJobRunner::Shared {
    std::atomic<std::uint64_t> newest{0};
    std::mutex lock;
    std::condition_variable finished;
    bool alive = true;
    // The newest job that has finished, and its delivery until it is taken.
    std::uint64_t done = 0;
    Delivery ready;
};

LatestJobRunner::LatestJobRunner(Run run, QObject* parent)
    : QObject(parent)
    , shared_(std::make_shared<Shared>())
    , run_(std::move(run))
{
    pool_.setMaxThreadCount(1);
}

LatestJobRunner::~LatestJobRunner()
{
    {
        const std::lock_guard lock(shared_->lock);
        shared_->alive = false;
        // Makes stop() true for a running job, so the wait below lasts only until that job heeds
        // it.
        ++shared_->newest;
    }
    pool_.clear();
    pool_.waitForDone();
}

void LatestJobRunner::start(Job job)
{
    const std::uint64_t generation = ++shared_->newest;
    pending_ = true;
    auto task = [shared = shared_, generation, job = std::move(job), this] {
        // With jobs 1 and 2 started, newest is 2, so job 1 is told to stop and job 2 goes on.
        const auto stop = [&shared, generation] { return shared->newest.load() != generation; };
        Delivery delivery = stop() ? Delivery() : job(stop);
        {
            const std::lock_guard lock(shared->lock);
            // Asked again under the lock, as a newer start() may have come while the job ran.
            if (!shared->alive || stop())
                return;
            shared->done = generation;
            shared->ready = std::move(delivery);
        }
        shared->finished.notify_all();
        if (QThread::currentThread() == thread())
            deliver(generation);
        else
            QMetaObject::invokeMethod(
                this, [this, generation] { deliver(generation); }, Qt::QueuedConnection);
    };
    if (run_)
        run_(std::move(task));
    else
        pool_.start(std::move(task));
}

void LatestJobRunner::cancel()
{
    ++shared_->newest;
    pending_ = false;
}

void LatestJobRunner::deliver(std::uint64_t generation)
{
    Delivery delivery;
    {
        const std::lock_guard lock(shared_->lock);
        if (generation != shared_->newest.load() || shared_->done != generation)
            return;
        delivery = std::move(shared_->ready);
        shared_->ready = {};
        // Delivered once: a queued call that comes after finish() finds nothing.
        shared_->done = 0;
    }
    // Cleared before the call, so that a delivery that starts another job leaves it pending.
    pending_ = false;
    if (delivery)
        delivery();
}

void LatestJobRunner::finish() { waitAndDeliver(std::nullopt); }

bool LatestJobRunner::finishWithin(std::chrono::milliseconds budget)
{
    // (A job run by the caller may be waiting for it.)
    return run_ ? !pending_ : waitAndDeliver(budget);
}

bool LatestJobRunner::waitAndDeliver(std::optional<std::chrono::milliseconds> budget)
{
    if (!pending_)
        return true;
    const std::uint64_t generation = shared_->newest.load();
    {
        std::unique_lock lock(shared_->lock);
        const auto done = [&] { return shared_->done == generation; };
        // Running out of time leaves the job pending, and its delivery can still come later
        // through the event loop.
        if (!budget)
            shared_->finished.wait(lock, done);
        else if (!shared_->finished.wait_for(lock, *budget, done))
            return false;
    }
    deliver(generation);
    return true;
}

}
