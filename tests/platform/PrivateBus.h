#pragma once
#include "tests/platform/WaitUntil.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>

namespace morvel {

// A D-Bus daemon of the test's own; stopped with the object. It starts no services: only what the
// test puts on it answers (a notification server installed on the machine would otherwise).
class PrivateBus {
public:
    PrivateBus()
    {
        // The standard session bus, without the folders of services it would start.
        QFile standard(QStringLiteral("/usr/share/dbus-1/session.conf"));
        if (standard.open(QIODevice::ReadOnly) && config_.open()) {
            config_.write(standard.readAll().replace("<standard_session_servicedirs />", ""));
            config_.flush();
        }
        daemon_.start("dbus-daemon", {config_.isOpen() ? "--config-file=" + config_.fileName() : "--session",
                                      "--nofork", "--print-address=1"});
        if (daemon_.waitForStarted() && waitUntil([&] { return daemon_.canReadLine(); }))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const auto& name : names_)
            QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished();
    }

    const QString& address() const { return address_; }
    // A connection of its own under `name`, closed with the bus.
    QDBusConnection connect(const QString& name)
    {
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QTemporaryFile config_;
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

}
