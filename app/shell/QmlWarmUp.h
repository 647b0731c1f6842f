#pragma once
#include "platform/time/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QQmlComponent;
class QQmlEngine;

namespace morvel {

// Readies, on an idle moment after start-up, what the first opening of any window would otherwise
// wait for: the fonts (read on the thread pool), the Qt Quick Controls and Layouts modules (loaded
// by the engine's loader thread) and the controls' first instances, made on the main thread one
// small piece a turn and dropped at once. What it readies is shared by every engine of the process.
// Main thread only.
class QmlWarmUp final : public QObject {
    Q_OBJECT
public:
    // A turn between two pieces, so that frames and input come in between.
    static constexpr double pieceGapSeconds = 0.05;

    QmlWarmUp(Scheduler& scheduler, std::function<QQmlEngine&()> engine, QObject* parent = nullptr);
    ~QmlWarmUp() override;

    // Starts the warm-up that many seconds from now; once only.
    void start(double afterSeconds);
    bool isFinished() const { return finished_; }
    // The pieces made so far (none where the warm-up view did not load).
    int piecesMade() const { return made_; }

signals:
    void finished();

private:
    void readFonts();
    void loadView();
    void makePiece(int index);
    void finish();

    Scheduler& scheduler_;
    std::function<QQmlEngine&()> engine_;
    Scheduler::Token pending_ = 0;
    std::unique_ptr<QQmlComponent> view_;
    QPointer<QObject> pieces_;
    bool started_ = false;
    bool finished_ = false;
    int made_ = 0;
};

}
