#pragma once
#include "core/hover/HoverScreens.h"
#include "platform/time/Scheduler.h"
#include "platform/windows/Screens.h"

#include <QObject>
#include <QString>
#include <functional>
#include <set>
#include <vector>

class QScreen;

namespace morvel {

class SettingsStore;

// Everything the controller uses from outside; an empty hook does nothing.
struct HoverScreensServices {
    Screens& screens;
    SettingsStore& settings;
    Scheduler& scheduler;
    std::function<void(const std::function<QString()>&)> captureLog = {};
    // The stranded-screen notice: show it on the screen under the pointer, or take it away.
    std::function<void()> showStranded = {};
    std::function<void()> dismissStranded = {};
    // Flash the hover zones of the screen with this id.
    std::function<void(const QString& screenId)> flashZones = {};
};

// Keeps the user's choice of hover screens working while screens come and go: knows the connected
// screens by their stable ids, remembers their names and which was the built-in one, tells when
// hovering is paused, asks once per set of screens when the chosen ones are all gone, and answers
// the tray's hover trigger for the screen under the pointer. Main thread only.
class HoverScreensController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY pausedChanged)
public:
    // Screen changes come in bursts: one refresh this long after the last.
    static constexpr double debounce = 1.5;

    explicit HoverScreensController(HoverScreensServices services, QObject* parent = nullptr);
    ~HoverScreensController() override;

    // Once, at start: refreshes with asking and follows screen changes from then on.
    void start();
    // Rebuilds the screen list, remembers names, logs the state, recomputes isPaused and, when
    // asking, shows or takes away the stranded-screen notice.
    void refresh(bool ask);
    // A screen change: refresh once the burst is over.
    void screensChanged();
    // Makes hovering work on the screen with this id (the notice's "Use this screen").
    void useScreen(const QString& id);
    // Whether resting at this screen's top may open the popup. Called for every pointer move:
    // the allowed ids are kept until the screens or the choice change.
    bool allowsHover(const QScreen& screen);
    bool allowsHoverOn(const QString& id);

    // The connected screens as they are now (not as the last refresh saw them).
    std::vector<HoverScreens::Display> currentDisplays();
    bool isLaptop() { return s_.screens.isLaptop(); }

    bool isPaused() const { return isPaused_; }
    const std::vector<HoverScreens::Display>& connected() const { return connected_; }
    bool started() const { return started_; }

signals:
    void pausedChanged();
    void connectedChanged();

private:
    void remember(const std::vector<HoverScreens::Display>& displays);
    void logState(const std::vector<HoverScreens::Display>& displays);

    HoverScreensServices s_;
    bool isPaused_ = false;
    std::vector<HoverScreens::Display> connected_;
    HoverScreens::Notice notice_;
    Scheduler::Token pending_ = 0;
    bool started_ = false;

    // allowsHover's answer, with what it was worked out from.
    struct Allowed {
        quint64 generation = 0;
        HoverScreenChoice choice = HoverScreenChoice::every;
        std::set<QString> chosen;
        std::set<QString> ids;
    };
    Allowed allowed_;
};

}
