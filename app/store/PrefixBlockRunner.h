#pragma once
#include <cstddef>
#include <functional>

class QThreadPool;

namespace morvel {

// Work split into blocks that are done on the calling thread and on whichever threads of `pool` (the
// global pool when null) are idle (none waits for a thread), each block once, taken in order. As the blocks done in
// a row from the first grow, `enough` is asked of each in turn (on whichever thread finished it,
// one at a time); once it says so, no further block is started. The caller asks `stop` between its
// blocks. `run` returns when every block started is done.
class PrefixBlockRunner {
public:
    struct Outcome {
        std::size_t prefix = 0;  // blocks done in a row from the first
        bool enough = false;     // `enough` said so (of block prefix - 1)
        bool stopped = false;    // `stop` said so
    };
    static Outcome run(std::size_t blocks, const std::function<void(std::size_t)>& work,
                       const std::function<bool(std::size_t)>& enough, const std::function<bool()>& stop,
                       std::size_t threads, QThreadPool* pool = nullptr);
};

}
