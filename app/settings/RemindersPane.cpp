/*
 * Describes how reminders arrive and how many clips have one. The card switch is read from the
 * settings store and the count from the clip store, and changes in either fire the same changed
 * signal. The notification permission has no such notice, so its last answer is cached and moves
 * only when refreshPermission() is called.
 */
#include "app/settings/RemindersPane.h"
#include "app/settings/PaneFollow.h"
#include "app/shell/SettingsStore.h"
#include "app/store/ClipboardStore.h"

#include <algorithm>

namespace morvel {

RemindersPane::RemindersPane(const SettingsServices& services, QObject* parent) : QObject(parent), services_(services)
{
    follow(this, services_.settings.reminderCardsEnabled(), [this] { emit changed(); });
    if (ClipboardStore* store = services_.store ? services_.store() : nullptr)
        connect(store, &ClipboardStore::itemsChanged, this, &RemindersPane::changed);
    refreshPermission();
}

bool RemindersPane::cards() const { return services_.settings.reminderCardsEnabled().get(); }
void RemindersPane::setCards(bool value) { services_.settings.setReminderCardsEnabled(value); }

QString RemindersPane::cardsText() const
{
    if (cards())
        return QStringLiteral("A card drops from the top of the screen with the clip. When you're away, it's a "
                              "desktop notification instead.");
    return QStringLiteral("Reminders always come as a desktop notification.");
}

QString RemindersPane::notifications() const
{
    // Three states are kept: no answer is "unknown", which is not the same as a refusal.
    if (!allowed_)
        return QStringLiteral("unknown");
    return *allowed_ ? QStringLiteral("allowed") : QStringLiteral("refused");
}

QString RemindersPane::countText() const
{
    const ClipboardStore* store = services_.store ? services_.store() : nullptr;
    if (!store)
        return {};
    // A clip counts as soon as it has a reminder set; the time of the reminder is not looked at.
    const auto count = std::count_if(store->items().begin(), store->items().end(),
                                     [](const ClipItem& item) { return item.details().reminder.has_value(); });
    // Zero gives an empty text, as does a missing store, so the view has no line to show.
    if (count == 0)
        return {};
    if (count == 1)
        return QStringLiteral("1 clip has a reminder.");
    return QStringLiteral("%1 clips have reminders.").arg(count);
}

void RemindersPane::refreshPermission()
{
    const auto allowed = services_.notificationsAllowed ? services_.notificationsAllowed() : std::nullopt;
    // An empty optional equals only another empty one, so going from unknown to refused is a
    // change and signals, while a repeated answer does not.
    if (allowed == allowed_)
        return;
    allowed_ = allowed;
    emit changed();
}

void RemindersPane::openNotificationSettings()
{
    if (services_.openNotificationSettings)
        services_.openNotificationSettings();
}

}
