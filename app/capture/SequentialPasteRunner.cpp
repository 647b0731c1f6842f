/*
 * Pastes a queue of clips one by one on the scheduler. start() ends any earlier run and fills the
 * queue, then scheduleNext() and step() call each other in turn until index_ reaches the end of
 * the queue. finish() holds the last display for a moment, dismisses the panel and returns to
 * idle. A queue that is not empty marks a run in progress, and cancel() relies on that. pending_
 * holds the token of the next step only; the delayed parts of a display compare runGeneration_
 * instead, so they leave a later run alone.
 */
#include "app/capture/SequentialPasteRunner.h"

#include "app/capture/PasteAccess.h"
#include "app/capture/PasteSimulator.h"
#include "app/store/ClipboardStore.h"
#include "core/base/UnicodeText.h"
#include "core/paste/SequentialPastePolicy.h"
#include "platform/windows/AccessibilityTrust.h"

#include <QPointer>
#include <QRegularExpression>

namespace morvel {

namespace {
// Line feed, vertical tab, form feed, carriage return, next line, line and paragraph separators.
const QRegularExpression lineBreak(QStringLiteral("[\\x{000A}-\\x{000D}\\x{0085}\\x{2028}\\x{2029}]"));
}

SequentialPasteRunner::SequentialPasteRunner(CaptureServices services, PasteSimulator& simulator,
                                             AccessibilityPrompt& prompt, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , simulator_(simulator)
    , prompt_(prompt)
{
}

SequentialPasteRunner::~SequentialPasteRunner() { services_.scheduler.cancel(pending_); }

double SequentialPasteRunner::multiplier() const
{
    // The pace is read again for every wait, so a changed setting takes effect from the next step
    // of a run under way. Without a provider the pace is 1.0.
    return SequentialPastePolicy::clampMultiplier(services_.pasteSpeedMultiplier ? services_.pasteSpeedMultiplier()
                                                                                 : 1.0);
}

PasteKind SequentialPasteRunner::pasteKind(const ClipItem& item)
{
    switch (item.category) {
    case ClipCategory::image:
    case ClipCategory::svg:
    case ClipCategory::icon:
        return PasteKind::visual;
    case ClipCategory::video:
    case ClipCategory::file:
        return PasteKind::media;
    case ClipCategory::all:
    case ClipCategory::link:
    case ClipCategory::color:
    case ClipCategory::text:
        break;
    }
    return PasteKind::text;
}

void SequentialPasteRunner::start(const std::vector<ClipItem>& items, bool sendEach,
                                  const std::optional<WindowInfo>& target)
{
    // This comes before the test for an empty list, so a start with nothing to paste still ends
    // the current run.
    cancel(true);
    if (items.empty())
        return;
    // The new number makes the delayed callbacks of an earlier display return without touching
    // this run.
    const unsigned generation = ++runGeneration_;
    // Without trust nothing is queued and the ledger is not told of a run. The panel shows the
    // blocked state for 4 seconds, then finish(false) adds its own 1 second before the panel is
    // dismissed, 5 in all.
    if (!services_.trust.isTrusted()) {
        setState(State::blocked());
        if (services_.presentSequentialPastePanel)
            services_.presentSequentialPastePanel();
        QPointer<SequentialPasteRunner> self(this);
        services_.scheduler.schedule(blockedDisplayTime, [self, generation] {
            // The state is tested as well as the generation, because a silent cancel() sets idle
            // without changing the generation.
            if (self && self->runGeneration_ == generation && self->state_ == State::blocked())
                self->finish(false);
        });
        return;
    }
    queue_ = items;
    index_ = 0;
    sendEach_ = sendEach;
    // The active window is looked up once, here, so all clips of the run are sent with the same
    // target even if the focus moves later.
    target_ = target ? target : services_.windows.activeWindow();
    // The matching sequentialPasteEnded() comes from scheduleNext() after the last clip, or from
    // cancel().
    services_.store.ledger().sequentialPasteStarted();
    setState(State::running(0, static_cast<int>(queue_.size())));
    setCurrentLabel({});
    if (services_.presentSequentialPastePanel)
        services_.presentSequentialPastePanel();
    scheduleNext();
}

void SequentialPasteRunner::scheduleNext()
{
    const int count = static_cast<int>(queue_.size());
    if (index_ < count) {
        // The wait depends on the clip just pasted, not on the one to come, so it looks at index_
        // - 1. The first clip has none before it and gets the lead-in.
        const double delay = index_ == 0 ? SequentialPastePolicy::leadIn(multiplier())
                                         : SequentialPastePolicy::delay(pasteKind(queue_[index_ - 1]), multiplier());
        nextStepDuration_ = delay;
        emit nextStepDurationChanged();
        QPointer<SequentialPasteRunner> self(this);
        pending_ = services_.scheduler.schedule(delay, [self] {
            if (self) {
                // The token has fired and is spent. It is cleared before step(), which may store a
                // new one through scheduleNext().
                self->pending_ = 0;
                self->step();
            }
        });
        return;
    }
    // The flag clears in the same turn as the last write, so the watcher takes that write as ours.
    queue_.clear();
    // The queue is already empty here, so a cancel() during the finished display does not report
    // the end a second time.
    services_.store.ledger().sequentialPasteEnded();
    setState(State::finished(count));
    finish(false);
}

void SequentialPasteRunner::step()
{
    if (index_ >= static_cast<int>(queue_.size()))
        return;
    // This refers into queue_, so it must not be used after the scheduleNext() below, which clears
    // the queue after the last clip.
    const ClipItem& item = queue_[index_];
    setCurrentLabel(label(item));
    services_.store.writeToClipboard(item, false, false);
    QPointer<SequentialPasteRunner> self(this);
    // The Return key follows 0.15 seconds after the simulator calls back, so it is timed from that
    // call and not from the clipboard write.
    simulator_.pasteIntoFrontmostApp(target_, pasteDelay, [self] {
        if (!self || !self->sendEach_)
            return;
        self->services_.scheduler.schedule(returnDelay, [self] {
            if (!self)
                return;
            // Trust is asked for again at the moment of the key, since the user can withdraw it
            // during a run.
            if (self->services_.trust.isTrusted())
                self->simulator_.post(PasteSimulator::keyReturn, 0);
            else
                self->prompt_.showIfNeeded();
        });
    });
    // The index moves on without waiting for the simulator's callback, so the completed count
    // means clips handed over for pasting.
    ++index_;
    setState(State::running(index_, static_cast<int>(queue_.size())));
    scheduleNext();
}

void SequentialPasteRunner::finish(bool stopped)
{
    // The finish display belongs to this run: a run started meanwhile keeps its panel and state.
    const unsigned generation = runGeneration_;
    // The pointer guards both delayed callbacks, as their tokens are not kept and the destructor
    // cannot cancel them.
    QPointer<SequentialPasteRunner> self(this);
    services_.scheduler.schedule(stopped ? stoppedDisplayTime : finishedDisplayTime, [self, generation] {
        if (!self || self->runGeneration_ != generation)
            return;
        if (self->services_.dismissSequentialPastePanel)
            self->services_.dismissSequentialPastePanel();
        self->services_.scheduler.schedule(idleAfterDismiss, [self, generation] {
            // A new run can also begin in the 0.25 seconds after the dismissal. Without this
            // second test its state and label would be wiped.
            if (!self || self->runGeneration_ != generation)
                return;
            self->setState(State::idle());
            self->setCurrentLabel({});
        });
    });
}

// Stops the waiting step and, when a run is in progress, ends it. With no run in progress a call
// that is not silent changes nothing, so Stop during the finished display lets that display run
// its course.
void SequentialPasteRunner::cancel(bool silently)
{
    services_.scheduler.cancel(pending_);
    pending_ = 0;
    if (!queue_.empty()) {
        // The total is taken before the queue is cleared, as the stopped state needs it: two clips
        // done out of five give "Stopped after 2 of 5".
        const int total = static_cast<int>(queue_.size());
        queue_.clear();
        services_.store.ledger().sequentialPasteEnded();
        if (silently) {
            setState(State::idle());
        } else {
            setState(State::stopped(index_, total));
            finish(true);
        }
        return;
    }
    // With no run left, a silent call still resets a finished, stopped or blocked display to idle.
    if (silently)
        setState(State::idle());
}

void SequentialPasteRunner::setState(State state)
{
    // An equal state raises no signal, so listeners hear only of real changes.
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged();
}

void SequentialPasteRunner::setCurrentLabel(const QString& label)
{
    if (currentLabel_ == label)
        return;
    currentLabel_ = label;
    emit currentLabelChanged();
}

QString SequentialPasteRunner::label(const ClipItem& item)
{
    const ClipContent& content = item.content;
    switch (content.kind()) {
    case ClipContent::Kind::text: {
        // The first line that is not empty, cut at 38 characters.
        const QString trimmed = QString::fromStdString(std::string(UnicodeText::trimmed(content.text())));
        QString first;
        // A carriage return followed by a line feed splits into an extra empty piece, which the
        // test below skips.
        for (const QString& line : trimmed.split(lineBreak)) {
            if (!line.isEmpty()) {
                first = line;
                break;
            }
        }
        const std::string utf8 = first.toStdString();
        // Length is counted in graphemes, so a composed emoji is never cut in half. A line of 38
        // stays whole; one of 39 becomes 38 and an ellipsis.
        if (UnicodeText::graphemeCount(utf8) >= 39)
            return QString::fromStdString(std::string(UnicodeText::graphemePrefix(utf8, 38)))
                   + QStringLiteral("\u2026");
        return first;
    }
    case ClipContent::Kind::image:
        return item.details().smartTag ? QString::fromStdString(*item.details().smartTag) : QStringLiteral("Image");
    case ClipContent::Kind::svg:
        return item.details().smartTag ? QString::fromStdString(*item.details().smartTag) : QStringLiteral("SVG");
    case ClipContent::Kind::video:
        return QStringLiteral("Video");
    case ClipContent::Kind::file:
        return QString::fromStdString(content.originalName());
    }
    return {};
}

}
