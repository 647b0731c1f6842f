#pragma once
#include "app/capture/SequentialPasteRunner.h"

#include <QString>

namespace morvel {

// What the sequential-paste panel says for a state of the runner: the headline, the caption under
// the bar, how full the bar is, and whether Stop is offered.
struct SequentialPasteProgress {
    QString headline;
    QString caption;
    double fraction = 0;
    bool showsStop = false;

    static SequentialPasteProgress of(const SequentialPasteRunner::State& state, const QString& currentLabel);
    bool operator==(const SequentialPasteProgress&) const = default;
};

}
