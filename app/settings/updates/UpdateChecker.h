#pragma once
#include "app/settings/updates/UpdateFeedClient.h"
#include "core/base/Instant.h"
#include "core/shell/AppPlace.h"
#include "core/updates/UpdateItem.h"
#include "core/updates/UpdateStatus.h"
#include "platform/time/Scheduler.h"

#include <QObject>
#include <functional>
#include <optional>

namespace morvel {

class AppDefaults;
class SettingsStore;

// What the checker uses from outside.
struct UpdateCheckerServices {
    Scheduler& scheduler;
    AppDefaults& defaults;    // the last check, the newest feed seen
    SettingsStore& settings;  // whether to check once a day
    UpdateFeedClient& feed;
    // A diagnostics line (empty: none).
    std::function<void(const QString& line)> log = {};
    // Where the program runs from, for the log line.
    std::function<AppPlace()> place = {};
};

// The update state the settings show: checks the feed quietly when the updates section asks
// (at most every 30 minutes), once a day by itself while that setting is on, and when the user asks
// from a menu, in which case the result is shown in the update window. Main thread only.
class UpdateChecker final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* lastCheckKey = "morvel.updates.lastCheck";
    static constexpr const char* newestFeedKey = "morvel.updates.newestFeedSerial";

    explicit UpdateChecker(UpdateCheckerServices services, QObject* parent = nullptr);
    ~UpdateChecker() override;

    const UpdateStatus& status() const { return status_; }
    // When a check last ended (stored, so it outlives a restart).
    std::optional<Instant> lastCheckDate() const { return lastCheckDate_; }
    // The release the last check found, while the status is `available`.
    const std::optional<UpdateItem>& offer() const { return offer_; }
    // How the last check failed, if it did (a check from a menu can fail without changing the status).
    const std::optional<UpdateFailure>& lastFailure() const { return lastFailure_; }
    bool busy() const { return services_.feed.busy(); }

    // Starts the daily checks, which follow their setting from then on.
    void start();
    // Called each time the updates section comes on screen.
    void probeIfStale();
    // A quiet check: the status shows it running.
    void probe();
    // A check the user asked for: `showResult` follows when it ends.
    void checkFromUser();

signals:
    void changed();
    // After a check the user asked for, or a daily one that found something.
    void showResult();

private:
    enum class Origin { probe, user, daily };
    void run(Origin origin);
    void ended(Origin origin, const UpdateFeedClient::Result& result);
    void scheduleDaily();
    void setStatus(UpdateStatus status);

    UpdateCheckerServices services_;
    UpdateStatus status_;
    std::optional<Instant> lastCheckDate_;
    std::optional<Instant> lastProbeAt_;
    std::optional<UpdateItem> offer_;
    std::optional<UpdateFailure> lastFailure_;
    bool userWaiting_ = false;
    bool started_ = false;
    Scheduler::Token daily_ = 0;
};

}
