#pragma once
#include "platform/desktop/ReminderBackups.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace morvel {

// Reminders left with the user's service manager (systemd --user): each is a transient timer
// (systemd-run --user, given an argument vector; no text of the reminder is in it) that starts this
// program as `<program> --deliver-reminder <clip UUID>` at its time. The notification's words wait
// in a file of the user's runtime folder, readable by the user alone, until then. A timer that fires
// while Morvel runs shows nothing: Morvel shows its reminders itself. Without a user service manager
// nothing is left (available() is false).
//
// The commands run one after another on a thread of their own, each given at most
// commandTimeout; the main thread never waits for them, except when this goes (at quit), when those
// still queued are finished first, so that what is handed over at quit is left.
class SystemdReminderBackups final : public ReminderBackups {
public:
    struct Setup {
        QString runtimeFolder;  // $XDG_RUNTIME_DIR
        QString program;        // this program, by its absolute path
        QString systemdRun = QStringLiteral("systemd-run");
        QString systemctl = QStringLiteral("systemctl");
        // The session bus the notification goes to, handed to the timer's service.
        QString busAddress;
    };
    static constexpr int commandTimeoutMs = 10000;
    static constexpr const char* deliverOption = "--deliver-reminder";

    explicit SystemdReminderBackups(Setup setup);
    ~SystemdReminderBackups() override;
    SystemdReminderBackups(const SystemdReminderBackups&) = delete;
    SystemdReminderBackups& operator=(const SystemdReminderBackups&) = delete;

    // From the environment and the running program.
    static Setup standard();

    bool available() const override { return available_; }
    void add(const Backup& backup) override;
    void remove(const std::vector<Uuid>& clips) override;
    void removeAll() override;

    // The timer's name (without ".timer"): from the clip's id and the time, so that a moved
    // reminder's new timer never meets its old one.
    static QString unitName(const Uuid& clip, Instant fireAt);
    // The systemd-run arguments that leave a backup; nothing for a program path systemd would read
    // more into ($ and % have meanings in its command lines).
    static std::optional<QStringList> timerArguments(const Setup& setup, const Uuid& clip, Instant fireAt);
    // The file that holds a backup's words.
    static QString wordsFile(const QString& runtimeFolder, const Uuid& clip);

    // What `<program> --deliver-reminder <UUID>` does when a timer fires: unless Morvel runs, the
    // notification left for that clip is shown, once (its file goes). 0 when all went well, 1 when
    // the notification could not be shown, 2 for an argument that is no UUID.
    static int deliver(const QString& runtimeFolder, const QString& clipArgument, const QDBusConnection& bus);

private:
    void enqueue(std::function<void()> job);
    void work();
    // Runs a program with its arguments, output dropped; true when it ended with status 0.
    static bool run(const QString& program, const QStringList& arguments);

    Setup setup_;
    bool available_ = false;
    // The timers left in this run, by clip.
    std::map<Uuid, QString> units_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool closing_ = false;
    std::thread worker_;
};

}
