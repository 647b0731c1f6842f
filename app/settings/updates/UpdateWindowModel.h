#pragma once
#include "app/settings/updates/UpdateChecker.h"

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
    std::function<void()> close = {};
};

// The update window's view object: the outcome of a check the user asked for, or a found release.
// Morvel never replaces itself: a package-managed install is the package manager's to update, so
// the window offers the download page.
class UpdateWindowModel final : public QObject {
    Q_OBJECT
    // "checking", "available", "upToDate" or "failed".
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

    // Opens the download page, or closes, as the primary button says.
    Q_INVOKABLE void primary();
    Q_INVOKABLE void secondary();

signals:
    void changed();

private:
    UpdateChecker& checker_;
    UpdateWindowServices services_;
};

}
