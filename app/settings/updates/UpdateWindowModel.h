#pragma once
#include "app/settings/updates/UpdateChecker.h"
#include "app/settings/updates/UpdateInstaller.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace morvel {

// What the update window needs from outside.
struct UpdateWindowServices {
    QString runningVersion = {};
    // The release-notes and download page (opened only when it is https).
    QUrl downloadPage = {};
    // Opens an address with the desktop's handler.
    std::function<void(const QUrl&)> openUrl = {};
    // Where the program runs from, for the words of a failure.
    std::function<AppPlace()> place = {};
    // The installer of a user-local install (none: every install is offered the download page).
    UpdateInstaller* installer = nullptr;
    // Whether this install replaces itself, and starting that for the release found.
    std::function<bool()> canInstall = {};
    std::function<void()> install = {};
    std::function<void()> close = {};
};

// The update window's view object: the outcome of a check the user asked for, or a found release.
// A user-local install (unpacked from the release archive) installs the release and relaunches; a
// package-managed one is the package manager's to update, so the window offers the download page.
class UpdateWindowModel final : public QObject {
    Q_OBJECT
    // "checking", "available", "upToDate", "failed", "installing" or "installFailed".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // An orange line: why Morvel does not install the release itself (empty: none).
    Q_PROPERTY(QString warning READ warning NOTIFY changed)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    Q_PROPERTY(QString secondaryTitle READ secondaryTitle NOTIFY changed)

public:
    UpdateWindowModel(UpdateChecker& checker, UpdateWindowServices services, QObject* parent = nullptr);

    QString mode() const;
    QString title() const;
    QString message() const;
    QString warning() const;
    QString primaryTitle() const;
    QString secondaryTitle() const;

    // Installs, opens the download page, or closes, as the primary button says.
    Q_INVOKABLE void primary();
    Q_INVOKABLE void secondary();

signals:
    void changed();

private:
    bool installsItself() const;
    QString installFailure() const;

    UpdateChecker& checker_;
    UpdateWindowServices services_;
};

}
