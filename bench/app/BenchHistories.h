#pragma once
#include "bench/MachineLoad.h"

#include <cstdio>
#include <map>
#include <memory>

namespace morvel {

// The histories a benchmark program measures, one of each size, made at first use (a million clips
// take seconds) and kept until clear() (before the application goes).
template <class History>
class BenchHistories {
public:
    static History& of(int clips)
    {
        auto& found = made()[clips];
        if (!found) {
            found = std::make_unique<History>(clips);
            std::printf("history: %zu clips, load %s\n", found->store().items().size(), loadAverage().c_str());
        }
        return *found;
    }
    static void clear() { made().clear(); }

private:
    static std::map<int, std::unique_ptr<History>>& made()
    {
        static std::map<int, std::unique_ptr<History>> histories;
        return histories;
    }
};

}
