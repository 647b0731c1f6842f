#pragma once
#include "app/popup/MenuEntry.h"
#include "app/store/ClipItem.h"
#include "core/base/Calendar.h"
#include "core/reminders/ReminderTimeParser.h"
#include "platform/time/Scheduler.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace morvel {

class AppDefaults;
class ClipboardStore;
class PanelTransition;
class ReminderScheduler;

// What JotView.qml draws for one clip offered after a copy: the note with the time found in it,
// the clip's reminder, its pinboard, and the countdown. It tells the jot panel what the user does
// through the callbacks; it never closes the panel, stores the note or takes the keyboard itself.
// The countdown display runs on the scheduler from the moment the view is made until the note is
// typed in, the display reaches 0 or the panel closes; focus in the note pauses it.
class JotView final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool typing READ typing NOTIFY changed)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY changed)
    // 0...1: the countdown bar's share of the width.
    Q_PROPERTY(double barFraction READ barFraction NOTIFY remainingChanged)
    // "reminder", "suggestion", "alreadyCopied", "recovered" or "" (no information line).
    Q_PROPERTY(QString infoKind READ infoKind NOTIFY changed)
    Q_PROPERTY(QString infoText READ infoText NOTIFY changed)
    Q_PROPERTY(QString suggestionHelp READ suggestionHelp NOTIFY changed)
    Q_PROPERTY(bool showsNewBadge READ showsNewBadge NOTIFY changed)
    Q_PROPERTY(QString board READ board NOTIFY changed)
    Q_PROPERTY(bool creatingBoard READ creatingBoard NOTIFY changed)
    Q_PROPERTY(bool hasReminder READ hasReminder NOTIFY changed)
    Q_PROPERTY(QObject* transition READ transition CONSTANT)
    Q_PROPERTY(double slideFrom READ slideFrom CONSTANT)
public:
    static constexpr double tickSeconds = 0.05;
    enum class MoveStep { begin, move, end };
    static constexpr const char* chipIntroducedKey = "morvel.reminderChipIntroduced";

    // What the view tells the panel.
    struct Callbacks {
        std::function<void(const QString& note)> onEdit;
        std::function<void()> onInteract;
        std::function<void(const std::optional<std::string>& board)> onPinboard;
        std::function<void(const QString& note)> onCommit;
        std::function<void()> onCancel;
        std::function<void()> onRequestFocus;
    };
    struct Lent {
        ClipboardStore& store;
        Scheduler& scheduler;
        ReminderScheduler* reminders = nullptr;
        AppDefaults* defaults = nullptr;
        std::function<Calendar()> calendar;
        // Shows a menu at a point of the screen; without it the menus do not open.
        std::function<void(MenuSpec menu, QPointF globalPosition)> presentMenu = {};
        // Opens the reminder sheet for the clip.
        std::function<void(const Uuid&)> pickTime = {};
    };
    struct Shown {
        ClipItem item;
        std::optional<QString> alreadyCopied;
        double holdSeconds = 5;
        double slideFrom = 0;
        // A note typed when Morvel last ended with the jot open: shown instead of the clip's.
        std::optional<QString> keptDraft = std::nullopt;
    };

    JotView(Lent lent, Shown shown, Callbacks callbacks, PanelTransition& transition, QObject* parent = nullptr);
    ~JotView() override;

    QString note() const { return note_; }
    bool typing() const { return typing_; }
    bool focused() const { return focused_; }
    void setFocused(bool focused);
    double remaining() const { return remaining_; }
    double barFraction() const;
    QString infoKind() const;
    QString infoText() const;
    QString suggestionHelp() const;
    bool showsNewBadge() const;
    QString board() const { return board_ ? QString::fromStdString(*board_) : QString(); }
    bool creatingBoard() const { return creatingBoard_; }
    bool hasReminder() const { return reminder().has_value(); }
    QObject* transition() const;
    double slideFrom() const { return shown_.slideFrom; }
    const ClipItem& item() const { return shown_.item; }
    const std::optional<ReminderTimeParser::Match>& suggestion() const { return suggestion_; }
    // The clip's reminder as the store has it now; the one it was shown with once the store lost it.
    std::optional<ClipReminder> reminder() const;

    // The note field changed.
    Q_INVOKABLE void edit(const QString& note);
    // Tab in the note: sets the suggested reminder. False when the key is left to its usual course.
    Q_INVOKABLE bool tab();
    Q_INVOKABLE void acceptSuggestion();
    Q_INVOKABLE void removeReminder();
    // Return in the note field.
    Q_INVOKABLE void submit();
    // Escape: closes the new-board row when it is open, else cancels the jot.
    Q_INVOKABLE void escape();
    // A click in the note area.
    Q_INVOKABLE void clickNote();
    Q_INVOKABLE void popPinboardMenu(double globalX, double globalY);
    Q_INVOKABLE void popClockMenu(double globalX, double globalY);
    Q_INVOKABLE void startCreatingBoard();
    Q_INVOKABLE void createBoard(const QString& name);
    // The "New" badge left the screen: it is not shown again.
    Q_INVOKABLE void newBadgeGone();
    // The user drags the panel by its background (the panel's beginMove, move and endMove).
    Q_INVOKABLE void beginMove() { emit moveRequested(MoveStep::begin); }
    Q_INVOKABLE void move() { emit moveRequested(MoveStep::move); }
    Q_INVOKABLE void endMove() { emit moveRequested(MoveStep::end); }

    MenuSpec pinboardMenu();
    MenuSpec clockMenu();
    void pickBoard(const std::optional<std::string>& board);
    // The panel no longer shows this view: the countdown display stops where it is.
    void panelClosed();

signals:
    void changed();
    void focusNoteRequested();
    void focusBoardFieldRequested();
    void moveRequested(MoveStep step);
    void remainingChanged();

private:
    void call(const std::function<void()>& callback) const;
    Instant now() const { return lent_.scheduler.clock().now(); }
    // The countdown's next step, while one could change the display.
    void keepCounting();
    void tick();

    Lent lent_;
    Shown shown_;
    Callbacks callbacks_;
    QPointer<PanelTransition> transition_;
    QString note_;
    std::optional<std::string> board_;
    double remaining_ = 0;
    Scheduler::Token tick_ = 0;
    bool panelOpen_ = true;
    bool typing_ = false;
    bool focused_ = false;
    bool creatingBoard_ = false;
    std::optional<ReminderTimeParser::Match> suggestion_;
};

}
