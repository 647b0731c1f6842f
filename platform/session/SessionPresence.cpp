/*
 * Gathers whether a person is there from three sources. The lock hint, the active session and the
 * screen saver arrive over D-Bus and are kept in members, while display power and idle time are
 * asked of the X server at each state() call. Watching the login session takes a chain of
 * asynchronous calls: its id, then its object path, then a subscription and a full read. Changes
 * that bring a person back go through raise() to the handler; the others only change what state()
 * returns.
 */
#include "platform/session/SessionPresence.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

namespace morvel {

namespace {
const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// Null without an application object or when it runs on another platform than X11; state() then
// leaves the display awake and the idle time at 0.
Display* display()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// Runs `then` with the reply of an asynchronous call; errors are dropped.
void whenAnswered(const QDBusConnection& bus, const QDBusMessage& call, QObject* context,
                  std::function<void(const QDBusMessage&)> then)
{
    // Watcher and connection both hang on the context object, so the function never runs once that
    // object is gone.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [then = std::move(then)](QDBusPendingCallWatcher* w) {
                         w->deleteLater();
                         const QDBusMessage reply = w->reply();
                         if (reply.type() == QDBusMessage::ReplyMessage)
                             then(reply);
                     });
}

QVariant unwrapped(const QVariant& value)
{
    // Property values come wrapped in a D-Bus variant; a plain value passes through unchanged.
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}
}

SessionPresence::SessionPresence(QObject* parent)
    : SessionPresence(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), parent)
{
}

SessionPresence::SessionPresence(const QDBusConnection& system, const QDBusConnection& session, QObject* parent)
    : QObject(parent)
    , system_(system)
    , session_(session)
{
    watch();
}

void SessionPresence::watch()
{
    if (system_.isConnected()) {
        // Sleep signals come from the manager itself, so they work before the session's path is
        // known, or without it.
        system_.connect(kLogin, kManagerPath, kManager, QStringLiteral("PrepareForSleep"), this,
                        SLOT(prepareForSleep(bool)));
        // Signals come only on the session's own path, not on session/auto: find it.
        auto call = QDBusMessage::createMethodCall(kLogin, QStringLiteral("/org/freedesktop/login1/session/auto"),
                                                   kProperties, QStringLiteral("Get"));
        call << kSession << QStringLiteral("Id");
        whenAnswered(system_, call, this, [this](const QDBusMessage& reply) {
            findSession(unwrapped(reply.arguments().value(0)).toString());
        });
    }
    if (session_.isConnected()) {
        session_.connect(kScreenSaver, kScreenSaverPath, kScreenSaver, QStringLiteral("ActiveChanged"), this,
                         SLOT(screenSaverActiveChanged(bool)));
        // The answer sets the flag without an event: it is the starting state, not a change.
        whenAnswered(
            session_,
            QDBusMessage::createMethodCall(kScreenSaver, kScreenSaverPath, kScreenSaver, QStringLiteral("GetActive")),
            this, [this](const QDBusMessage& reply) { screenSaverActive_ = reply.arguments().value(0).toBool(); });
    }
}

void SessionPresence::findSession(const QString& id)
{
    if (id.isEmpty())
        return;
    auto call = QDBusMessage::createMethodCall(kLogin, kManagerPath, kManager, QStringLiteral("GetSession"));
    call << id;
    // An error here, or an empty path, ends the chain, and the session's members keep their
    // starting values.
    whenAnswered(system_, call, this, [this](const QDBusMessage& reply) {
        watchSession(reply.arguments().value(0).value<QDBusObjectPath>().path());
    });
}

void SessionPresence::watchSession(const QString& path)
{
    if (path.isEmpty())
        return;
    sessionPath_ = path;
    // Subscribed before the full read, so a change that falls between the two still arrives.
    system_.connect(kLogin, path, kProperties, QStringLiteral("PropertiesChanged"), this,
                    SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    readSession();
}

void SessionPresence::readSession()
{
    auto call = QDBusMessage::createMethodCall(kLogin, sessionPath_, kProperties, QStringLiteral("GetAll"));
    call << kSession;
    whenAnswered(system_, call, this, [this](const QDBusMessage& reply) {
        applySession(qdbus_cast<QVariantMap>(reply.arguments().value(0)));
    });
}

void SessionPresence::applySession(const QVariantMap& properties)
{
    // Both old values are taken and both new ones stored before an event is raised, so a handler
    // that calls state() sees the session as it is now.
    const bool wasLocked = lockedHint_;
    const bool wasActive = active_;
    // A change signal lists only what changed; a property that is absent keeps its value.
    if (properties.contains(QStringLiteral("LockedHint")))
        lockedHint_ = unwrapped(properties.value(QStringLiteral("LockedHint"))).toBool();
    if (properties.contains(QStringLiteral("Active")))
        active_ = unwrapped(properties.value(QStringLiteral("Active"))).toBool();
    if (wasLocked && !lockedHint_)
        raise(Event::unlocked);
    // The active flag starts as true, so the first read of an active session raises nothing; only
    // false followed by true does.
    if (!wasActive && active_)
        raise(Event::sessionActive);
}

void SessionPresence::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                               const QStringList& invalidated)
{
    if (interface != kSession)
        return;
    applySession(changed);
    // Invalidated properties are named without their values, so they have to be read again.
    if (invalidated.contains(QStringLiteral("LockedHint")) || invalidated.contains(QStringLiteral("Active")))
        readSession();
}

void SessionPresence::prepareForSleep(bool starting)
{
    // The signal comes twice, with true before sleep and false after it; only the second is a
    // return.
    if (!starting)
        raise(Event::woke);
}

void SessionPresence::screenSaverActiveChanged(bool active)
{
    const bool was = screenSaverActive_;
    screenSaverActive_ = active;
    // Only the step from running to stopped counts; a repeated false raises nothing.
    if (was && !active)
        raise(Event::unlocked);
}

void SessionPresence::raise(Event event) const
{
    if (handler_)
        handler_(event);
}

Presence::State SessionPresence::state() const
{
    State state;
    // A running screen saver counts as locked.
    state.screenLocked = lockedHint_ || screenSaverActive_;
    if (Display* d = display()) {
        int event = 0, error = 0;
        // These two integers are only filled because the call wants them; neither is used.
        if (DPMSQueryExtension(d, &event, &error) && DPMSCapable(d)) {
            CARD16 level = DPMSModeOn;
            BOOL enabled = False;
            // The level means something only while power management is enabled; otherwise the
            // display counts as awake.
            if (DPMSInfo(d, &level, &enabled) && enabled)
                state.displayAsleep = level != DPMSModeOn;
        }
        if (XScreenSaverQueryExtension(d, &event, &error)) {
            if (XScreenSaverInfo* info = XScreenSaverAllocInfo()) {
                // The X server gives milliseconds: 90500 becomes 90.5 seconds.
                if (XScreenSaverQueryInfo(d, DefaultRootWindow(d), info))
                    state.idleSeconds = static_cast<double>(info->idle) / 1000.0;
                // Freed whether or not the query worked, since the block is allocated on each
                // call.
                XFree(info);
            }
        }
    }
    return state;
}

}
