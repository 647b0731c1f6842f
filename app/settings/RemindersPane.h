#pragma once
#include "app/settings/SettingsServices.h"

#include <QObject>
#include <QString>

namespace morvel {

// The Reminders pane: whether a due reminder may come as a card while the user is here, whether
// notifications reach the user, and how many clips carry a reminder.
class RemindersPane final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool cards READ cards WRITE setCards NOTIFY changed)
    Q_PROPERTY(QString cardsText READ cardsText NOTIFY changed)
    // "unknown", "refused" or "allowed".
    Q_PROPERTY(QString notifications READ notifications NOTIFY changed)
    // Empty when no clip has a reminder.
    Q_PROPERTY(QString countText READ countText NOTIFY changed)

public:
    RemindersPane(const SettingsServices& services, QObject* parent = nullptr);

    bool cards() const;
    void setCards(bool value);
    QString cardsText() const;
    QString notifications() const;
    QString countText() const;

    // Asks again whether notifications reach the user (each time the pane comes on screen).
    Q_INVOKABLE void refreshPermission();
    Q_INVOKABLE void openNotificationSettings();

signals:
    void changed();

private:
    SettingsServices services_;
    std::optional<bool> allowed_;
};

}
