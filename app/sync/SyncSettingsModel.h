#pragma once
#include "app/sync/SyncAccount.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

namespace morvel {

class SettingsStore;
class SyncCoordinator;

// What the Sync pane shows and changes: the three sync settings, the sync server, the sync key (made
// on the first computer and shown once as a recovery code, or entered on the next one) and the status
// line. Every control writes at once; what goes to the Secret Service goes on a thread of the model's
// own, one call after the other, and the pane is busy until it is done. Main thread.
class SyncSettingsModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool syncEnabled READ syncEnabled WRITE setSyncEnabled NOTIFY changed)
    Q_PROPERTY(bool everything READ everything WRITE setEverything NOTIFY changed)
    Q_PROPERTY(bool syncSensitive READ syncSensitive WRITE setSyncSensitive NOTIFY changed)
    Q_PROPERTY(QString host READ host NOTIFY changed)
    Q_PROPERTY(QString port READ port NOTIFY changed)
    Q_PROPERTY(QString database READ database NOTIFY changed)
    Q_PROPERTY(QString user READ user NOTIFY changed)
    Q_PROPERTY(bool hasKey READ hasKey NOTIFY changed)
    Q_PROPERTY(QString recoveryCode READ recoveryCode NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString scopeText READ scopeText NOTIFY changed)
    Q_PROPERTY(QStringList texts READ texts CONSTANT)

public:
    SyncSettingsModel(SettingsStore& settings, SyncCoordinator& sync, SyncAccount& account, QObject* parent = nullptr);
    // Waits for a call to the Secret Service under way.
    ~SyncSettingsModel() override;

    bool syncEnabled() const;
    // Turning sync on without a sync key makes one and shows it once as the recovery code.
    void setSyncEnabled(bool on);
    bool everything() const;
    void setEverything(bool everything);
    bool syncSensitive() const;
    void setSyncSensitive(bool on);
    QString host() const { return server_.host; }
    QString port() const { return server_.port; }
    QString database() const { return server_.database; }
    QString user() const { return server_.user; }
    bool hasKey() const { return hasKey_; }
    QString recoveryCode() const { return recoveryCode_; }
    // The last answer to the user's action (a refused code, no Secret Service); empty when none.
    QString message() const { return message_; }
    // A call to the Secret Service is under way.
    bool busy() const { return calls_ > 0; }
    QString status() const;
    QString scopeText() const;
    // The pane's fixed texts, in this platform's words, by position (see the view).
    QStringList texts() const;

    // Saves the server and, when one is typed, its password.
    Q_INVOKABLE void saveServer(const QString& host, const QString& port, const QString& database, const QString& user,
                                const QString& password);
    // Takes the recovery code of the computer that first turned sync on; false when it does not read.
    Q_INVOKABLE bool join(const QString& code);
    // The recovery code has been written down: it is not shown again.
    Q_INVOKABLE void dismissRecoveryCode();

signals:
    void changed();

private:
    // Runs `call` on the model's thread and hands its result to `done` on the main thread.
    template <class Call, class Done>
    void inBackground(Call call, Done done);
    void setMessage(const QString& text);

    SettingsStore& settings_;
    SyncCoordinator& sync_;
    SyncAccount& account_;
    SyncAccount::Server server_;
    QThreadPool secrets_;
    int calls_ = 0;
    bool hasKey_ = false;
    QString recoveryCode_;
    QString message_;
};

}
