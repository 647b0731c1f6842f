#pragma once
#include "app/settings/updates/UpdateChecker.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace morvel {

class Clock;
class SettingsStore;

// What the updates section uses from outside.
struct UpdatesSectionServices {
    UpdateChecker& checker;
    SettingsStore& settings;
    const Clock& clock;
    QString version = {};
    QString build = {};
    QString releaseStamp = {};  // "yyyy-MM-dd" as built; anything else shows no date
    QUrl releaseNotes = {};
    std::function<AppPlace()> place = {};
    // The update window for a found release (the same as a check from a menu).
    std::function<void()> install = {};
    // Lowers the settings window and opens an address.
    std::function<void(const QUrl&)> openUrl = {};
    // Moves the program to where it can update itself (empty: never offered).
    std::function<void()> move = {};
};

// The updates section of the General pane: the running version, the status badge, when the last
// check was, the button that checks or installs, the release notes, the note on why a check failed
// or why this copy can't update itself, and the switch for the daily check.
class UpdatesSection final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    // "available", "failed", "unknown", "checking" or "upToDate".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString badgeTitle READ badgeTitle NOTIFY changed)
    // "blue", "orange", "secondary" or "green".
    Q_PROPERTY(QString badgeTone READ badgeTone NOTIFY changed)
    Q_PROPERTY(QString lastChecked READ lastChecked NOTIFY changed)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY changed)
    Q_PROPERTY(bool actionProminent READ actionProminent NOTIFY changed)
    Q_PROPERTY(bool actionEnabled READ actionEnabled NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool canMove READ canMove NOTIFY changed)
    Q_PROPERTY(QString releaseNotesHelp READ releaseNotesHelp CONSTANT)
    Q_PROPERTY(bool automaticChecks READ automaticChecks WRITE setAutomaticChecks NOTIFY changed)

public:
    explicit UpdatesSection(UpdatesSectionServices services, QObject* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QString status() const;
    QString badgeTitle() const;
    QString badgeTone() const;
    QString lastChecked() const;
    QString actionTitle() const;
    bool actionProminent() const;
    bool actionEnabled() const;
    QString note() const;
    bool canMove() const;
    QString releaseNotesHelp() const;
    bool automaticChecks() const;
    void setAutomaticChecks(bool value);

    // The section came on screen: checks when the last quiet check is stale.
    Q_INVOKABLE void shown();
    // "Check Now", or "Install" with a found release.
    Q_INVOKABLE void act();
    Q_INVOKABLE void openReleaseNotes();
    Q_INVOKABLE void move();

signals:
    void changed();

private:
    AppPlace place() const;

    UpdatesSectionServices services_;
};

}
