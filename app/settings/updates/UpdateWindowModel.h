#pragma once
#include "app/settings/updates/UpdateChecker.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace morvel {

// What the update window needs from outside.
struct UpdateWindowServices {
    QString runningVersion;
    // The release-notes and download page (opened only when it is https).
    QUrl downloadPage;
    // Opens an address with the desktop's handler.
    std::function<void(const QUrl&)> openUrl = {};
    // Where the program runs from: the "can't update here" words and whether it may replace itself.
    std::function<AppPlace()> place = {};
    // Whether this install may replace itself (empty: it may not, as a package-managed one).
    std::function<bool()> canReplaceItself = {};
    // Downloads, checks and installs the release, then restarts (empty: not offered).
    std::function<void(const UpdateItem&)> install = {};
    std::function<void()> close = {};
};

// The update window's view object: the outcome of a check the user asked for, or a found release
// with what can be done about it here. A package-managed install cannot replace itself, so it
// offers the download page instead of installing.
class UpdateWindowModel final : public QObject {
    Q_OBJECT
    // "checking", "available", "upToDate" or "failed".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // An orange line: why this install can't update itself (empty: none).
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

    // Whether the primary button installs here (not the download page).
    bool installsHere() const;

signals:
    void changed();

private:
    UpdateChecker& checker_;
    UpdateWindowServices services_;
};

}
