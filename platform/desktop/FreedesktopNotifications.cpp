/*
 * Sends notifications to the session's server over D-Bus and ties its later answers and signals
 * back to the caller's keys. Each key has an entry in a map with the server's id, 0 while none is
 * known, and a generation that posting and withdrawing raise. An answer to a post is taken only if
 * the generation is still the one it was sent with. The server's capabilities are asked for at the
 * start and after each change of server, and that answer settles both availability and whether
 * bodies are escaped.
 */
#include "platform/desktop/FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QVariantMap>

namespace morvel {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage method(const QString& name) { return QDBusMessage::createMethodCall(kService, kPath, kInterface, name); }
}

FreedesktopNotifications::FreedesktopNotifications(const QDBusConnection& bus, QString appName, QString desktopEntry,
                                                   QObject* parent)
    : QObject(parent)
    , bus_(bus)
    , appName_(std::move(appName))
    , desktopEntry_(std::move(desktopEntry))
{
    // Without a bus nothing is subscribed or asked, and availability stays unknown.
    if (!bus_.isConnected())
        return;
    bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(actionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(notificationClosed(uint, uint)));
    watcher_ = new QDBusServiceWatcher(kService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // Another server (or none): the ids of the old one mean nothing now.
                shown_.clear();
                // Unknown again, so bodies posted before the new server answers are escaped.
                takesMarkup_.reset();
                if (newOwner.isEmpty())
                    setAvailable(false);
                else
                    readCapabilities();
            });
    // The watcher reports only changes of owner, so a server that is already running has to be
    // asked here.
    readCapabilities();
}

void FreedesktopNotifications::readCapabilities()
{
    // The pending call is a child of this object, so its handler does not run once this object is
    // gone.
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(method(QStringLiteral("GetCapabilities"))), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ReplyMessage) {
            setAvailable(false);
            return;
        }
        takesMarkup_ = reply.arguments().value(0).toStringList().contains(QStringLiteral("body-markup"));
        setAvailable(true);
    });
}

void FreedesktopNotifications::setAvailable(std::optional<bool> value)
{
    // Unknown differs from false, so the first answer is announced either way; repeats are not.
    if (available_ == value)
        return;
    // Stored before the handler runs, so that available() called from it gives the new value.
    available_ = value;
    if (availableChanged_)
        availableChanged_();
}

QString FreedesktopNotifications::bodyText(const std::string& body, bool serverTakesMarkup)
{
    const QString text = QString::fromStdString(body);
    // Qt escapes double quotes as well, and those are put back: a<b & "c" goes out as a&lt;b &amp;
    // "c". A literal &quot; in the text survives, since its ampersand has become &amp; by then.
    return serverTakesMarkup ? text.toHtmlEscaped().replace(QStringLiteral("&quot;"), QStringLiteral("\"")) : text;
}

void FreedesktopNotifications::post(const std::string& key, const Message& message)
{
    if (!bus_.isConnected())
        return;
    // Makes an entry with id 0 for a new key; a known key keeps its id, which asks the server to
    // replace that notification.
    Shown& entry = shown_[key];
    const unsigned generation = ++entry.generation;
    QStringList actions;
    // The server reads a flat list of id and title in turn: one button (open, Open) gives open,
    // Open, default and an empty title.
    for (const auto& [id, title] : message.actions)
        actions << QString::fromStdString(id) << QString::fromStdString(title);
    // A click on the notification itself comes back as the default action.
    actions << QString::fromLatin1(clickAction) << QString();
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), desktopEntry_);
    if (message.sound)
        hints.insert(QStringLiteral("sound-name"), QString::fromLatin1(soundName));
    // Notify takes its arguments by position and type: name, id to replace (unsigned), icon,
    // title, body, actions, hints, time-out (signed). The desktop entry's name doubles as the
    // icon's.
    QDBusMessage call = method(QStringLiteral("Notify"));
    // The person is away when one is posted, and it is withdrawn from here: it never expires.
    call << appName_ << entry.id << desktopEntry_ << QString::fromStdString(message.title)
         << bodyText(message.body, takesMarkup_.value_or(true)) << actions << hints << 0;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key, generation](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ReplyMessage)
            return;
        const uint id = reply.arguments().value(0).toUInt();
        // Looked up afresh, since a change of server may have emptied the map while the call was
        // under way.
        auto it = shown_.find(key);
        if (it == shown_.end() || it->second.generation != generation) {
            // Withdrawn or posted again before the server answered: this one is not wanted.
            close(id);
            return;
        }
        it->second.id = id;
    });
}

void FreedesktopNotifications::withdraw(const std::vector<std::string>& keys)
{
    for (const auto& key : keys) {
        auto it = shown_.find(key);
        if (it == shown_.end())
            continue;
        if (it->second.id != 0)
            close(it->second.id);
        // With the id cleared, the next post under this key asks for a new notification.
        it->second.id = 0;
        // The entry stays so that its count goes on. A post sent at generation 1 and withdrawn
        // before its answer leaves 2 here, so the late id is closed; an erased entry would start
        // again at 1 and a later post could match the old answer.
        ++it->second.generation;
    }
}

void FreedesktopNotifications::close(uint id)
{
    QDBusMessage call = method(QStringLiteral("CloseNotification"));
    call << id;
    // The answer is not looked at, so a failed close changes nothing here.
    bus_.asyncCall(call);
}

std::optional<std::string> FreedesktopNotifications::keyOf(uint id) const
{
    // Entries with nothing shown hold 0, so looking it up would match one of them.
    if (id == 0)
        return std::nullopt;
    for (const auto& [key, entry] : shown_) {
        if (entry.id == id)
            return key;
    }
    return std::nullopt;
}

void FreedesktopNotifications::actionInvoked(uint id, const QString& action)
{
    const auto key = keyOf(id);
    // The key is a copy, so the handler may post or withdraw while it runs.
    if (key && action_)
        action_(*key, action.toStdString());
}

void FreedesktopNotifications::notificationClosed(uint id, uint)
{
    const auto key = keyOf(id);
    if (!key)
        return;
    auto it = shown_.find(*key);
    // Only the id is cleared; the generation stays, so a post still waiting for its answer is
    // accepted.
    if (it->second.id == id)
        it->second.id = 0;
}

}
