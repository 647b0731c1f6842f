#pragma once
#include "app/notes/JotView.h"
#include "core/base/Calendar.h"
#include "platform/time/Scheduler.h"
#include "platform/windows/ActiveWindowTracker.h"

#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QQuickItem;
class QScreen;
class QWindow;

namespace morvel {

class AppDefaults;
class ClipboardStore;
class EngineWindow;
class PanelTransition;
class ReminderScheduler;
class SettingsStore;

// The jot panel: offered right after a copy, above the other windows without taking the keyboard,
// for a note on the new clip, a pinboard and a reminder. Left alone it closes after the hold time
// and stores the note; a click into it stops the clock and gives it the keyboard, and it closes
// (storing the note) when the keyboard goes elsewhere; Escape closes it storing nothing. A drag puts
// it, and the later jots, at a custom place; placement mode shows it only for that. The window is
// made once and kept; each showing builds new content. Main thread, except present().
class JotPanel final : public QObject {
    Q_OBJECT
    // The placement content's entrance and where it slides from.
    Q_PROPERTY(QObject* transition READ transition NOTIFY contentChanged)
    Q_PROPERTY(double slideFrom READ slideFrom NOTIFY contentChanged)
public:
    // A little longer than the content's leave animation.
    static constexpr double orderOutDelay = 0.24;
    // The note being typed, with its clip, kept in the user defaults (written within a second) until
    // the jot closes: a Morvel that ends without closing it offers it back at the next start.
    static constexpr const char* draftKey = "morvel.jot.draft";

    struct Lent {
        ClipboardStore& store;
        Scheduler& scheduler;
        SettingsStore& settings;
        std::function<Calendar()> calendar;
        AppDefaults* defaults = nullptr;
        // Null: nobody gets the keyboard back.
        ActiveWindowTracker* windows = nullptr;
        // The popup's screen while the popup is visible, else nothing.
        std::function<QScreen*()> popupScreen = {};
        std::function<void(MenuSpec menu, QPointF globalPosition)> presentMenu = {};
        std::function<void(const Uuid&)> pickTime = {};
        // False: no window is made (the panel's rules alone, for tests).
        bool drawn = true;
    };

    explicit JotPanel(Lent lent, QObject* parent = nullptr);
    ~JotPanel() override;
    void setReminders(ReminderScheduler& reminders) { reminders_ = &reminders; }

    // Offers the jot for a clip just copied; alreadyCopiedAt: when the copy repeated a kept clip.
    // Any thread.
    void present(const ClipItem& item, std::optional<Instant> alreadyCopiedAt);
    // Offers again the jot whose note was being typed when Morvel last ended without closing it,
    // with that note, when its clip is still kept and the note differs from the clip's.
    void offerKeptDraft();
    // Opens placement mode on the next turn.
    void presentPlacementMode();
    // Ends placement mode (its Done, Return and Escape).
    Q_INVOKABLE void placementDone();
    // The user drags the panel by its background: a press, the pointer's moves, the release. The
    // panel follows the pointer; where it is let go becomes the custom place.
    Q_INVOKABLE void beginMove();
    Q_INVOKABLE void move();
    Q_INVOKABLE void endMove();

    // A clip's jot is on screen (not while it fades out, nor in placement mode).
    bool isVisible() const { return onScreen_ && currentID_.has_value(); }
    bool isPlacing() const { return placing_; }
    bool countdownArmed() const { return countdown_ != 0; }
    const std::optional<Uuid>& currentID() const { return currentID_; }
    // The open jot's view; nothing in placement mode or before the first jot.
    JotView* view() const { return view_; }
    // Nothing before the first showing, or when not drawn.
    EngineWindow* window() const { return window_.get(); }
    QObject* transition() const;
    double slideFrom() const { return slideFrom_; }

    // The panel was dragged to `topLeft` (on `screen`): that becomes the custom place.
    void draggedTo(QPoint topLeft, QScreen* screen);
    // The panel took the keyboard, or lost it to `to` (nullptr: to no window of ours).
    void keyboardCame();
    void keyboardWent(QWindow* to);

signals:
    void jotDidClose();
    void contentChanged();

private:
    void show(const ClipItem& item, std::optional<Instant> alreadyCopiedAt,
              std::optional<QString> keptDraft = std::nullopt);
    void showPlacement();
    bool ensureWindow();
    bool freshContent();
    QPoint place(double& slideFrom);
    void load(const char* url, const QVariantMap& properties);
    void putOnScreen(QPoint topLeft, bool activate);
    void arm(double seconds);
    void stopCountdown();
    void dismiss(bool saving);
    void animateOut();
    void takeFocus();
    void rememberPreviousApp();
    void saveDraft();
    void keepDraft();
    void forgetKeptDraft();
    void focusWindowChanged(QWindow* window);

    Lent lent_;
    ReminderScheduler* reminders_ = nullptr;
    std::unique_ptr<EngineWindow> window_;
    std::unique_ptr<PanelTransition> transition_;
    JotView* view_ = nullptr;
    QQuickItem* content_ = nullptr;
    bool made_ = false;
    bool onScreen_ = false;
    bool placing_ = false;
    bool hasKeyboard_ = false;
    std::optional<Uuid> currentID_;
    QString draft_;
    double slideFrom_ = 0;
    std::optional<WindowInfo> previousApp_;
    Scheduler::Token countdown_ = 0;
    Scheduler::Token orderOut_ = 0;
    // A drag under way: where the pointer and the panel were when it began.
    std::optional<std::pair<QPoint, QPoint>> dragFrom_;
};

}
