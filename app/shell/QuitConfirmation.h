#pragma once
#include <QObject>
#include <QString>
#include <functional>

namespace morvel {

class Scheduler;
class StatusBarController;

// Asks before quitting, since nothing is captured while Morvel is not running; when clips could not
// be saved (a full disk), the question says how many would be lost and why, and Return keeps Morvel
// running. During onboarding it quits at once; an open popup is closed first and the question comes
// 0.35 s later.
class QuitConfirmation final : public QObject {
    Q_OBJECT
public:
    struct Unsaved {
        int clips = 0;
        QString reason;
    };
    struct Services {
        Scheduler& scheduler;
        StatusBarController& statusBar;
        // Ends the application.
        std::function<void()> terminate = {};
        // The onboarding window is showing (empty: it never is).
        std::function<bool()> onboardingVisible = {};
        // The clips a quit would lose, after one more try to save them (empty: none).
        std::function<Unsaved()> unsaved = {};
    };

    explicit QuitConfirmation(Services services, QObject* parent = nullptr);

    // The menu items' action.
    void confirmAndQuit();

private:
    void ask();

    Services s_;
};

}
