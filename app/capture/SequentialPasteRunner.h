#pragma once
#include "app/capture/CaptureServices.h"
#include "app/store/ClipItem.h"
#include "core/base/NamedEnum.h"
#include "core/paste/PasteKind.h"
#include "platform/windows/ActiveWindowTracker.h"
#include "platform/time/Scheduler.h"

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

namespace morvel {

class AccessibilityPrompt;
class PasteSimulator;

// Pastes several clips one after another into one window: writes each to the clipboard through
// the store, has the paste simulator post the paste chord (and Return after each when asked), and
// waits between clips by what was just pasted and the user's pace. While it runs the watcher
// records nothing. Main thread only.
class SequentialPasteRunner final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString currentLabel READ currentLabel NOTIFY currentLabelChanged)
    Q_PROPERTY(double nextStepDuration READ nextStepDuration NOTIFY nextStepDurationChanged)
public:
    struct State {
        enum class Phase { idle, running, finished, stopped, blocked };
        Phase phase = Phase::idle;
        int completed = 0;
        int total = 0;

        static State idle() { return {}; }
        static State running(int completed, int total) { return {Phase::running, completed, total}; }
        static State finished(int total) { return {Phase::finished, total, total}; }
        static State stopped(int completed, int total) { return {Phase::stopped, completed, total}; }
        static State blocked() { return {Phase::blocked, 0, 0}; }
        bool operator==(const State&) const = default;
    };
    static constexpr EnumNames<State::Phase, 5> phaseNames{{
        {State::Phase::idle, "idle"},
        {State::Phase::running, "running"},
        {State::Phase::finished, "finished"},
        {State::Phase::stopped, "stopped"},
        {State::Phase::blocked, "blocked"},
    }};

    static constexpr double blockedDisplayTime = 4.0;
    static constexpr double finishedDisplayTime = 1.0;
    static constexpr double stoppedDisplayTime = 1.4;
    static constexpr double idleAfterDismiss = 0.25;
    static constexpr double returnDelay = 0.15;
    static constexpr double pasteDelay = 0.1;

    SequentialPasteRunner(CaptureServices services, PasteSimulator& simulator, AccessibilityPrompt& prompt,
                          QObject* parent = nullptr);
    ~SequentialPasteRunner() override;

    // Ends any run silently, then pastes the clips in order into the window (nothing given: the
    // active one at this moment).
    void start(const std::vector<ClipItem>& items, bool sendEach, const std::optional<WindowInfo>& target);
    // Ends the run. The panel's Stop and Escape pass false: the stopped display shows for a moment.
    // `silently` ends it without that display (as a new run does).
    Q_INVOKABLE void cancel(bool silently);

    const State& state() const { return state_; }
    QString currentLabel() const { return currentLabel_; }
    double nextStepDuration() const { return nextStepDuration_; }

    // A short description of the clip for the panel.
    static QString label(const ClipItem& item);
    // The pacing class of a clip by its category.
    static PasteKind pasteKind(const ClipItem& item);

signals:
    void stateChanged();
    void currentLabelChanged();
    void nextStepDurationChanged();

private:
    void scheduleNext();
    void step();
    void finish(bool stopped);
    void setState(State state);
    void setCurrentLabel(const QString& label);
    double multiplier() const;

    CaptureServices services_;
    PasteSimulator& simulator_;
    AccessibilityPrompt& prompt_;
    State state_;
    QString currentLabel_;
    double nextStepDuration_ = 0;
    std::vector<ClipItem> queue_;
    int index_ = 0;
    bool sendEach_ = false;
    Scheduler::Token pending_ = 0;
    std::optional<WindowInfo> target_;
    // Each start or cancel begins a new run; a finish display of an earlier run leaves a later
    // run alone.
    unsigned runGeneration_ = 0;
};

}
