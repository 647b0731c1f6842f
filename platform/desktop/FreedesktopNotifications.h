#pragma once
#include "platform/desktop/Notifications.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <map>

class QDBusServiceWatcher;

namespace morvel {

// Notifications through the desktop's notification server (org.freedesktop.Notifications on the
// session bus). Calls are asynchronous: a server that answers late holds nothing up, and a
// missing one makes posting do nothing. Main thread.
class FreedesktopNotifications final : public QObject, public Notifications {
    Q_OBJECT
public:
    // `appName` and `desktopEntry` name the program to the server.
    FreedesktopNotifications(const QDBusConnection& bus, QString appName, QString desktopEntry,
                             QObject* parent = nullptr);

    void post(const std::string& key, const Message& message) override;
    void withdraw(const std::vector<std::string>& keys) override;
    void onAction(std::function<void(const std::string&, const std::string&)> handler) override
    {
        action_ = std::move(handler);
    }
    std::optional<bool> available() const override { return available_; }
    void onAvailableChanged(std::function<void()> handler) override { availableChanged_ = std::move(handler); }

    // The body as sent: with `&`, `<` and `>` escaped when the server renders markup.
    static QString bodyText(const std::string& body, bool serverTakesMarkup);
    // The sound asked for with Message::sound: the freedesktop sound theme's name for a message
    // that comes in. Servers play nothing unless a notification names
    // one (`suppress-sound` false is only the default restated); the sound theme every theme
    // falls back to has this one.
    static constexpr const char* soundName = "message-new-instant";

private Q_SLOTS:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    // One key's notification: the server's id once it answered, and a count of the posts and
    // withdrawals made for it, so an answer that comes after a later change is not taken.
    struct Shown {
        uint id = 0;
        unsigned generation = 0;
    };
    void readCapabilities();
    void setAvailable(std::optional<bool> value);
    void close(uint id);
    std::optional<std::string> keyOf(uint id) const;

    QDBusConnection bus_;
    QString appName_;
    QString desktopEntry_;
    QDBusServiceWatcher* watcher_ = nullptr;
    std::optional<bool> available_;
    // Unknown until the server answers; markup is then escaped to be safe.
    std::optional<bool> takesMarkup_;
    std::map<std::string, Shown> shown_;
    std::function<void(const std::string&, const std::string&)> action_;
    std::function<void()> availableChanged_;
};

}
