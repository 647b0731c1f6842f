/*
 * Keeps a snapshot of the runner's progress for QML and reports when something visible has
 * changed. Each runner signal goes to refreshLater(), which queues a single refresh(); that one
 * reads the runner again, compares with the snapshot and emits changed() only for a difference.
 */
#include "app/capture/SequentialPasteView.h"

#include "app/shell/PanelTransition.h"

namespace morvel {

SequentialPasteView::SequentialPasteView(SequentialPasteRunner& runner, PanelTransition& transition, double slideFrom,
                                         QObject* parent)
    : QObject(parent)
    , runner_(runner)
    , transition_(&transition)
    , slideFrom_(slideFrom)
    , progress_(SequentialPasteProgress::of(runner.state(), runner.currentLabel()))
    , nextStepDuration_(runner.nextStepDuration())
{
    connect(&runner, &SequentialPasteRunner::stateChanged, this, &SequentialPasteView::refreshLater);
    connect(&runner, &SequentialPasteRunner::currentLabelChanged, this, &SequentialPasteView::refreshLater);
    connect(&runner, &SequentialPasteRunner::nextStepDurationChanged, this, &SequentialPasteView::refreshLater);
}

// This becomes null once the transition is destroyed, since the view does not own it.
QObject* SequentialPasteView::transition() const { return transition_.data(); }

void SequentialPasteView::stop() { runner_.cancel(false); }

void SequentialPasteView::refreshLater()
{
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QMetaObject::invokeMethod(this, &SequentialPasteView::refresh, Qt::QueuedConnection);
}

void SequentialPasteView::refresh()
{
    // The flag is cleared before changed() goes out, so a runner change caused by a listener
    // queues another refresh instead of being lost.
    refreshPending_ = false;
    const auto progress = SequentialPasteProgress::of(runner_.state(), runner_.currentLabel());
    const double duration = runner_.nextStepDuration();
    if (progress == progress_ && duration == nextStepDuration_)
        return;
    progress_ = progress;
    nextStepDuration_ = duration;
    emit changed();
}

}
