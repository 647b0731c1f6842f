/*
 * Gives the reminder tests a store, a scheduler they step by hand and a card that records its
 * calls instead of drawing. The ReminderScheduler is built on the first call of reminders(), from
 * what the fixture's fields hold at that moment. Toasts, capture-log lines and opened links land
 * in vectors that a test reads back. The short way to a fired reminder is due(), which adds clips,
 * sets their reminders and moves the clock past them.
 */
#pragma once
#include "app/notes/ReminderScheduler.h"
#include "platform/testing/FakePresence.h"
#include "platform/testing/RecordingNotifications.h"
#include "platform/testing/RecordingReminderBackups.h"
#include "tests/app/store/StoreFixture.h"

#include <QDir>
#include <QGuiApplication>

namespace morvel::testing {

// A store on a real SQLite file with the reminder scheduler on a manual clock, stand-ins for
// presence and notifications, and a card that records what it is told.
class RecordingCard final : public ReminderCardSurface {
public:
    void prune() override { ++prunes; }
    void show(const std::vector<Uuid>& ids, bool whileAway) override { shows.push_back({ids, whileAway}); }
    void remove(const Uuid& id) override { removed.push_back(id); }

    struct Show {
        std::vector<Uuid> ids;
        bool whileAway = false;
        // Lets a test compare the whole shows vector with the calls it expects.
        bool operator==(const Show&) const = default;
    };
    int prunes = 0;
    std::vector<Show> shows;
    std::vector<Uuid> removed;
};

#ifdef MORVEL_SCREENSHOTS
// Where a drawing goes, named after the platform and the scene graph that drew it
// ("reminder-card-one-xcb-software.png").
inline QString screenshot(const char* name)
{
    QDir().mkpath(QStringLiteral(MORVEL_SCREENSHOTS));
    return QStringLiteral(MORVEL_SCREENSHOTS "/%1-%2-%3.png")
        .arg(QLatin1String(name), QGuiApplication::platformName(),
             qEnvironmentVariable("QT_QUICK_BACKEND", QStringLiteral("default")));
}
#endif

class RemindersFixture : public StoreFixture {
protected:
    // The store is open before a derived fixture's members are built, so their initialisers may
    // use *store.
    RemindersFixture() { open(); }

    ReminderScheduler& reminders()
    {
        // Built once: withCard and surface are read here, so a test has to set them before its
        // first call of reminders().
        if (!scheduler_) {
            ReminderSchedulerServices s{.store = *store,
                                        .scheduler = scheduler,
                                        .presence = presence,
                                        .notifications = notifications,
                                        .backups = &backups};
            // Unlike the card below, zone, cardsOn and popupOpen are read at each call, so a test
            // can change them midway.
            s.calendar = [this] { return Calendar(zone, "en_GB"); };
            s.cardsEnabled = [this] { return cardsOn; };
            s.popupOpen = [this] { return popupOpen; };
            s.jotOpen = [] { return false; };
            // With withCard false there is no card at all, even if surface is set.
            s.card = withCard ? (surface ? surface : &card) : nullptr;
            s.toast = [this](const QString& message, const QString&) { toasts.push_back(message.toStdString()); };
            s.captureLog = [this](const std::function<QString()>& line) {
                captureLines.push_back(line().toStdString());
            };
            s.openUrl = [this](const QUrl& url) { opened.push_back(url.toString().toStdString()); };
            scheduler_ = std::make_unique<ReminderScheduler>(std::move(s));
        }
        return *scheduler_;
    }

    Uuid addClip(const std::string& text)
    {
        addText(text);
        // The clip just added stands at the front of the store's list.
        return store->items().front().id;
    }

    // Clips whose reminders fall due together a minute on, brought out by one check.
    std::vector<Uuid> due(const std::vector<std::string>& texts)
    {
        std::vector<Uuid> ids;
        for (const auto& text : texts) {
            ids.push_back(addClip(text));
            reminders().set(now() + 60, false, ids.back());
        }
        // Half a second past the 60 s set above, so the reminders are due when the check runs.
        scheduler.advance(60.5);
        return ids;
    }

    // The id has to be that of a clip still in the store.
    const ClipItem& clip(const Uuid& id) const
    {
        return *std::find_if(store->items().begin(), store->items().end(),
                             [&](const ClipItem& item) { return item.id == id; });
    }
    std::optional<ClipReminder> reminder(const Uuid& id) const
    {
        const auto& r = clip(id).details().reminder;
        return r ? std::optional<ClipReminder>(*r) : std::nullopt;
    }
    // Searching from position 0 with rfind matches at the start of a line and nowhere further in.
    std::vector<std::string> reminderLines() const
    {
        std::vector<std::string> lines;
        for (const auto& line : captureLines)
            if (line.rfind("reminders: ", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    double now() const { return scheduler.clock().now(); }

    std::string zone = "Europe/London";
    bool cardsOn = true;
    bool popupOpen = false;
    bool withCard = true;
    FakePresence presence;
    RecordingNotifications notifications;
    RecordingReminderBackups backups;
    RecordingCard card;
    // Another card in place of the recording one.
    ReminderCardSurface* surface = nullptr;
    std::vector<std::string> opened;
    std::unique_ptr<ReminderScheduler> scheduler_;
};

}
