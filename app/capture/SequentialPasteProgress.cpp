/*
 * Turns a runner state and the current clip's label into the headline, caption, bar fraction and
 * Stop flag that the panel draws. The result depends on the two arguments alone, so a caller can
 * compare two results to learn whether anything visible changed.
 */
#include "app/capture/SequentialPasteProgress.h"

#include <algorithm>

namespace morvel {

namespace {
// A total of zero gives an empty bar instead of a division by zero.
double share(int completed, int total) { return total > 0 ? static_cast<double>(completed) / total : 0.0; }
}

SequentialPasteProgress SequentialPasteProgress::of(const SequentialPasteRunner::State& state,
                                                    const QString& currentLabel)
{
    using Phase = SequentialPasteRunner::State::Phase;
    const auto number = [](int n) { return QString::number(n); };
    switch (state.phase) {
    // The bar counts only completed steps: with 1 of 3 done the headline reads "Pasting 2 of 3"
    // while the bar stands at a third.
    case Phase::running:
        // The step under way is the one after those done; the last one is never "4 of 3".
        return {QStringLiteral("Pasting ") + number(std::min(state.completed + 1, state.total)) + QStringLiteral(" of ")
                    + number(state.total),
                currentLabel, share(state.completed, state.total), true};
    case Phase::finished:
        return {QStringLiteral("Pasted ") + number(state.total), QStringLiteral("Done"), 1.0, false};
    case Phase::stopped:
        return {QStringLiteral("Stopped after ") + number(state.completed) + QStringLiteral(" of ")
                    + number(state.total),
                QStringLiteral("Cancelled"), share(state.completed, state.total), false};
    case Phase::blocked:
        return {QStringLiteral("Can't paste"), QStringLiteral("Grant Accessibility in the system settings"), 0.0,
                false};
    case Phase::idle:
        break;
    }
    return {QString(), currentLabel, 0.0, false};
}

}
