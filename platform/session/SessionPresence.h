#pragma once
#include "platform/session/Presence.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QDBusMessage;

namespace morvel {

// Presence on a Linux desktop: logind's lock hint, sleep and active session on the system bus,
// the screen saver on the session bus, and the X server's idle time and display power. Every
// D-Bus call is asynchronous; a missing bus or service leaves its part unlocked and awake.
class SessionPresence final : public QObject, public Presence {
    Q_OBJECT
public:
    explicit SessionPresence(QObject* parent = nullptr);
    // Buses of a test's own.
    SessionPresence(const QDBusConnection& system, const QDBusConnection& session, QObject* parent = nullptr);

    State state() const override;
    void onEvent(std::function<void(Event)> handler) override { handler_ = std::move(handler); }

private Q_SLOTS:
    void prepareForSleep(bool starting);
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void screenSaverActiveChanged(bool active);

private:
    void watch();
    void findSession(const QString& id);
    void watchSession(const QString& path);
    void readSession();
    void applySession(const QVariantMap& properties);
    void raise(Event event) const;

    QDBusConnection system_;
    QDBusConnection session_;
    QString sessionPath_;
    bool lockedHint_ = false;
    bool active_ = true;
    bool screenSaverActive_ = false;
    std::function<void(Event)> handler_;
};

}
