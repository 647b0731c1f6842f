#pragma once
#include "app/capture/SequentialPasteProgress.h"

#include <QObject>
#include <QPointer>

namespace morvel {

class PanelTransition;

// What SequentialPasteView.qml draws for one showing of the panel: the runner's progress, the
// transition it enters and leaves with, and the offset it slides from. The runner's changes of one
// turn (a new state, then the next step's duration) come to the view together on the next turn,
// so the bar animates each step over that step's own duration.
class SequentialPasteView final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(bool showsStop READ showsStop NOTIFY changed)
    Q_PROPERTY(double nextStepDuration READ nextStepDuration NOTIFY changed)
    Q_PROPERTY(QObject* transition READ transition CONSTANT)
    Q_PROPERTY(double slideFrom READ slideFrom CONSTANT)
public:
    SequentialPasteView(SequentialPasteRunner& runner, PanelTransition& transition, double slideFrom,
                        QObject* parent = nullptr);

    QString headline() const { return progress_.headline; }
    QString caption() const { return progress_.caption; }
    double fraction() const { return progress_.fraction; }
    bool showsStop() const { return progress_.showsStop; }
    double nextStepDuration() const { return nextStepDuration_; }
    QObject* transition() const;
    double slideFrom() const { return slideFrom_; }

    // The Stop button.
    Q_INVOKABLE void stop();
    // A drag on the background has passed the drag distance: the user moves the panel.
    Q_INVOKABLE void beginMove() { emit moveRequested(); }

signals:
    void changed();
    void moveRequested();

private:
    void refreshLater();
    void refresh();

    SequentialPasteRunner& runner_;
    QPointer<PanelTransition> transition_;
    double slideFrom_ = 0;
    SequentialPasteProgress progress_;
    double nextStepDuration_ = 0;
    bool refreshPending_ = false;
};

}
