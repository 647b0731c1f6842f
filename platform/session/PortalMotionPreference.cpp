/*
 * Keeps one flag, whether less motion is wanted, up to date from the desktop's settings portal.
 * The constructor subscribes to changes and then asks for the present value; both answers end in
 * apply(), which tells the handler only when the flag turns. Until the first answer the flag is
 * false.
 */
#include "platform/session/PortalMotionPreference.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace morvel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kKey = QStringLiteral("enable-animations");

// The portal's Read wraps the value in a variant once more than SettingChanged does.
QVariant unwrapped(QVariant value)
{
    // A loop, so one wrapping or two give the same plain value.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

}

PortalMotionPreference::PortalMotionPreference(QObject* parent)
    : PortalMotionPreference(QDBusConnection::sessionBus(), parent)
{
}

PortalMotionPreference::PortalMotionPreference(const QDBusConnection& session, QObject* parent)
    : QObject(parent)
    , session_(session)
{
    if (!session_.isConnected())
        return;
    // Subscribed before the read is sent, so a change between the two isn't missed.
    session_.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(settingChanged(QDBusMessage)));
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read.setArguments({kGroup, kKey});
    // The watcher is a child of this object, so an answer that comes after its end calls nothing.
    auto* watcher = new QDBusPendingCallWatcher(session_.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (!reply.isError())
            apply(reply.argumentAt<0>().variant());
    });
}

void PortalMotionPreference::settingChanged(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    // The signal comes for every setting of the portal; its arguments are group, key and value.
    if (args.size() == 3 && args[0].toString() == kGroup && args[1].toString() == kKey)
        apply(args[2]);
}

void PortalMotionPreference::apply(const QVariant& value)
{
    const QVariant setting = unwrapped(value);
    // Only a plain "animations off" asks for less motion.
    const bool reduced = setting.userType() == QMetaType::Bool && !setting.toBool();
    // With animations on, the first answer equals the starting value and the handler stays quiet.
    if (reduced == reduced_)
        return;
    reduced_ = reduced;
    if (handler_)
        handler_();
}

}
