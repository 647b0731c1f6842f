#pragma once
#include "core/base/Calendar.h"
#include "core/base/Instant.h"
#include "platform/time/Scheduler.h"

#include <functional>

namespace morvel {

class ClipSearchIndex;
class ClipboardStore;

// A window's hold on the search's folding of the history: folded off the main thread a moment
// after the window shows (its first frame drawn, before the first search as a rule), or once the
// window tells it has drawn what it shows first, kept while
// the window is in use, and let go of once it has been closed for `keptAfterClose` seconds, its
// memory given back. The folding stays while any other window holds it. Main thread only.
class SearchFoldingHold {
public:
    // Seconds from showing to folding.
    static constexpr double warmDelay = 0.3;

    struct Lent {
        ClipSearchIndex& index;
        const ClipboardStore& store;
        Scheduler& scheduler;
        std::function<Instant()> now;
        std::function<Calendar()> calendar;
        // Where the folding runs; empty: the global pool.
        std::function<void(std::function<void()>)> run;
    };
    SearchFoldingHold(Lent lent, double keptAfterClose);
    ~SearchFoldingHold();
    SearchFoldingHold(const SearchFoldingHold&) = delete;
    SearchFoldingHold& operator=(const SearchFoldingHold&) = delete;

    // Folds the history now, off the main thread, and holds it.
    void warm();
    // The window shows: folded a moment later, unless still held.
    void shown();
    // The window has drawn what it shows first: folded now, unless held.
    void drawn();
    // The window hides: let go of once it has stayed closed a while.
    void hidden();

private:
    Lent lent_;
    double keptAfterClose_;
    Scheduler::Token warm_ = 0;
    bool warmed_ = false;  // until the folding is let go of
    Scheduler::Token letGo_ = 0;
};

}
