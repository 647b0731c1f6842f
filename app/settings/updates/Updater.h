#pragma once
#include "app/settings/updates/UpdateChecker.h"
#include "app/settings/updates/UpdateFeedClient.h"
#include "app/settings/updates/UpdateFetcher.h"
#include "app/settings/updates/UpdateInstaller.h"
#include "app/settings/updates/UpdateWindow.h"
#include "app/settings/updates/UpdatesSection.h"

#include <QObject>
#include <memory>

class QNetworkAccessManager;

namespace morvel {

// What the updater uses from outside.
struct UpdaterServices {
    Scheduler& scheduler;
    AppDefaults& defaults;
    SettingsStore& settings;
    std::function<QQmlEngine&()> engine;
    std::function<void(const QString& line)> log = {};
    std::function<AppPlace()> place = {};
    // Opens an https page (the settings window steps back first).
    std::function<void(const QUrl&)> openUrl = {};
    // Offers to move the program where it can update itself (empty: never offered).
    std::function<void()> move = {};
    // This program's executable: a user-local install replaces itself, any other is offered the
    // download page.
    QString executable = {};
    // Starts the new release once this process has ended, and ends this one.
    std::function<void(const QString& program)> relaunch = {};
    QString releaseStamp = {};  // "yyyy-MM-dd" of this build (empty: none)
    QUrl releasesPage = {};
    // The authorities to trust in place of the system's (tests bring their own).
    std::optional<QList<QSslCertificate>> caCertificates = std::nullopt;
};

// The update machinery of the running program: the feed client, the checker the settings show,
// the installer of a user-local install, and the update window that the menus' "Check for
// Updates…" opens. Main thread.
class Updater final : public QObject {
    Q_OBJECT
public:
    Updater(UpdaterServices services, UpdateFeedConfig config, QObject* parent = nullptr);
    ~Updater() override;

    // Starts the daily checks; calling it again changes nothing.
    void start();
    // The menus' "Check for Updates…": the window opens at once and shows what the check finds.
    void checkFromUser();
    UpdateChecker& checker() { return *checker_; }
    UpdateWindow& window() { return *window_; }
    UpdateInstaller& installer() { return *installer_; }
    // The updates section's view object for a settings window.
    UpdatesSection* makeSection(QObject* parent);

private:
    // The install this program runs from, when it replaces itself.
    const std::optional<UserInstall>& userInstall();
    void install();

    UpdaterServices services_;
    UpdateFeedConfig config_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::unique_ptr<UpdateFetcher> fetcher_;
    std::unique_ptr<UpdateFeedClient> feed_;
    std::unique_ptr<UpdateChecker> checker_;
    std::unique_ptr<UpdateInstaller> installer_;
    std::unique_ptr<UpdateWindow> window_;
    std::optional<std::optional<UserInstall>> userInstall_;
    bool started_ = false;
};

}
