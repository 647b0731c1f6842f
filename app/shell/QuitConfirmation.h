#pragma once
#include <QObject>
#include <functional>

namespace morvel {

class Scheduler;
class StatusBarController;

// Asks before quitting, since nothing is captured while Morvel is not running. During onboarding
// it quits at once; an open popup is closed first and the question comes 0.35 s later.
class QuitConfirmation final : public QObject {
    Q_OBJECT
public:
    struct Services {
        Scheduler& scheduler;
        StatusBarController& statusBar;
        // Ends the application.
        std::function<void()> terminate = {};
        // The onboarding window is showing (empty: it never is).
        std::function<bool()> onboardingVisible = {};
    };

    explicit QuitConfirmation(Services services, QObject* parent = nullptr);

    // The menu items' action.
    void confirmAndQuit();

private:
    void ask();

    Services s_;
};

}
