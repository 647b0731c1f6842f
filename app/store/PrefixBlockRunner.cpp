/*
 * Hands out block numbers from one shared counter to the calling thread and to helpers from the
 * pool, and tracks how far the finished blocks reach without a gap. Both `enough` and `stop` end
 * the work through the same flag, which is looked at before a block is taken, so blocks under way
 * still finish.
 */
#include "app/store/PrefixBlockRunner.h"

#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace morvel {

namespace {

// What the caller waits on; each helper holds it, so it outlives the last helper's leaving.
struct Helpers {
    std::mutex lock;
    std::condition_variable idle;
    std::size_t running = 0;
};

}

PrefixBlockRunner::Outcome PrefixBlockRunner::run(std::size_t blocks, const std::function<void(std::size_t)>& work,
                                                  const std::function<bool(std::size_t)>& enough,
                                                  const std::function<bool()>& stop, std::size_t threads,
                                                  QThreadPool* pool)
{
    if (!pool)
        pool = QThreadPool::globalInstance();
    auto helpers = std::make_shared<Helpers>();
    std::atomic<std::size_t> next = 0;
    std::atomic<bool> halt = false;
    std::vector<bool> done(blocks);  // under helpers->lock, as is `outcome` until every helper left
    Outcome outcome;
    const auto finished = [&](std::size_t block) {
        const std::lock_guard guard(helpers->lock);
        done[block] = true;
        // Blocks may finish out of order: with 0 and 2 done the prefix is 1, and when 1 finishes
        // it goes to 3, asking `enough` of 1 and then 2. The lock is held meanwhile, which keeps
        // the questions one at a time.
        while (!outcome.enough && outcome.prefix < blocks && done[outcome.prefix]) {
            ++outcome.prefix;
            if (enough && enough(outcome.prefix - 1)) {
                outcome.enough = true;
                halt = true;
            }
        }
    };
    bool stopped = false;
    const auto take = [&](bool caller) {
        while (!halt) {
            if (caller && stop && stop()) {
                stopped = true;
                halt = true;
                return;
            }
            const std::size_t block = next++;
            if (block >= blocks)
                return;
            work(block);
            finished(block);
        }
    };
    // The caller counts as one thread: 4 threads and 10 blocks ask for 3 helpers.
    for (std::size_t i = 1; i < std::min(threads, blocks); ++i) {
        {
            // Counted before the start, since a quick helper could otherwise count itself out
            // first and take `running` below zero.
            const std::lock_guard guard(helpers->lock);
            ++helpers->running;
        }
        const bool started = pool->tryStart([helpers, &take] {
            take(false);
            const std::lock_guard guard(helpers->lock);
            --helpers->running;
            helpers->idle.notify_all();
        });
        if (!started) {
            const std::lock_guard guard(helpers->lock);
            --helpers->running;
            break;
        }
    }
    take(true);
    std::unique_lock guard(helpers->lock);
    // The helpers use `take` and other locals by reference, so none may still run when this
    // returns.
    helpers->idle.wait(guard, [&] { return helpers->running == 0; });
    outcome.stopped = stopped;
    return outcome;
}

}
