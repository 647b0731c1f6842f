#include "app/popup/SearchFoldingHold.h"
#include "app/store/ClipSearchIndex.h"
#include "app/store/ClipboardStore.h"
#include "platform/process/HeapTuning.h"

#include <QThreadPool>

namespace morvel {

SearchFoldingHold::SearchFoldingHold(Lent lent, double keptAfterClose)
    : lent_(std::move(lent))
    , keptAfterClose_(keptAfterClose)
{
}

SearchFoldingHold::~SearchFoldingHold()
{
    lent_.scheduler.cancel(warm_);
    lent_.scheduler.cancel(letGo_);
}

void SearchFoldingHold::warm()
{
    lent_.scheduler.cancel(warm_);
    warm_ = 0;
    warmed_ = true;
    const auto pool =
        lent_.run ? lent_.run : [](std::function<void()> job) { QThreadPool::globalInstance()->start(std::move(job)); };
    // The folding's passing blocks are freed in the heaps of every thread that folded, which keep
    // what lies free at their top while the window is up: given back once it is done.
    const auto run = [pool](std::function<void()> job) {
        pool([job = std::move(job)] {
            job();
            HeapTuning::giveBackFreedPages();
        });
    };
    lent_.index.warm(this, lent_.store.items(), lent_.now ? lent_.now() : 0,
                     lent_.calendar ? lent_.calendar() : Calendar::utc(), run, &lent_.store.journal());
}

void SearchFoldingHold::shown()
{
    lent_.scheduler.cancel(letGo_);
    letGo_ = 0;
    if (!warmed_ && !warm_)
        warm_ = lent_.scheduler.schedule(warmDelay, [this] { warm(); });
}

void SearchFoldingHold::drawn()
{
    if (!warmed_)
        warm();
}

void SearchFoldingHold::hidden()
{
    lent_.scheduler.cancel(letGo_);
    letGo_ = lent_.scheduler.schedule(keptAfterClose_, [this] {
        letGo_ = 0;
        lent_.scheduler.cancel(warm_);
        warm_ = 0;
        warmed_ = false;
        lent_.index.letGo(this);
        // The folding's blocks lay between others in the heaps of the threads that folded.
        HeapTuning::giveBackFreedPages();
    });
}

}
