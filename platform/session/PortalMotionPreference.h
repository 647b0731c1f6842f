#pragma once
#include "platform/session/MotionPreference.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusMessage;

namespace morvel {

// The desktop's animation switch (org.gnome.desktop.interface enable-animations) read through the
// settings portal on the session bus: animations off means less motion. The read is asynchronous
// and later changes arrive as the portal's SettingChanged; no portal, or no such setting, leaves
// motion as it is.
class PortalMotionPreference final : public QObject, public MotionPreference {
    Q_OBJECT
public:
    explicit PortalMotionPreference(QObject* parent = nullptr);
    // A bus of a test's own.
    explicit PortalMotionPreference(const QDBusConnection& session, QObject* parent = nullptr);

    bool reduced() const override { return reduced_; }
    void onChange(std::function<void()> handler) override { handler_ = std::move(handler); }

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);

private:
    void apply(const QVariant& value);

    QDBusConnection session_;
    bool reduced_ = false;
    std::function<void()> handler_;
};

}
