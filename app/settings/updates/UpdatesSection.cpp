/*
 * Turns the checker's status, the stored switch and the program's place into the texts and flags
 * that the settings page binds to. Almost nothing is cached: each getter reads the current state,
 * and one changed signal makes the bindings read again. User actions go the other way, to the
 * checker, the settings store or the callbacks in the services.
 */
#include "app/settings/updates/UpdatesSection.h"

#include "app/settings/updates/UpdateFetcher.h"
#include "app/shell/SettingsStore.h"
#include "core/base/Calendar.h"
#include "core/base/UserLocale.h"
#include "core/shell/AppLocationPolicy.h"
#include "core/updates/UpdateStatusPolicy.h"
#include "platform/time/Clock.h"

#include <QTimeZone>

namespace morvel {

UpdatesSection::UpdatesSection(UpdatesSectionServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    connect(&services_.checker, &UpdateChecker::changed, this, &UpdatesSection::changed);
    // The first delivery is dropped, so only later changes of the switch emit changed.
    services_.settings.automaticUpdateChecks().subscribe(this, [this](bool) { emit changed(); }, {.dropFirst = true});
}

// With no place callback the copy counts as standing in the applications place.
AppPlace UpdatesSection::place() const { return services_.place ? services_.place() : AppPlace::applications(); }

QString UpdatesSection::title() const
{
    return QStringLiteral("Morvel ") + (services_.version.isEmpty() ? QStringLiteral("?") : services_.version);
}

QString UpdatesSection::subtitle() const
{
    // The date is added only when the stamp can be read as one: an empty build and an empty stamp
    // give just "Build ?".
    QString text = QStringLiteral("Build ") + (services_.build.isEmpty() ? QStringLiteral("?") : services_.build);
    if (const auto date = UpdateStatusPolicy::releaseDate(services_.releaseStamp.toStdString()))
        text += QStringLiteral(" \u00b7 Released ")
                + QString::fromStdString(UpdateStatusPolicy::formattedReleaseDate(*date, UserLocale::current()));
    return text;
}

QString UpdatesSection::status() const
{
    // There is no default case, so a compiler can warn here when a new kind is added. The return
    // after the switch serves the unknown kind.
    switch (services_.checker.status().kind) {
    case UpdateStatus::Case::available:
        return QStringLiteral("available");
    case UpdateStatus::Case::failed:
        return QStringLiteral("failed");
    case UpdateStatus::Case::checking:
        return QStringLiteral("checking");
    case UpdateStatus::Case::upToDate:
        return QStringLiteral("upToDate");
    case UpdateStatus::Case::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QString UpdatesSection::badgeTitle() const { return QString::fromStdString(services_.checker.status().badgeTitle()); }

QString UpdatesSection::badgeTone() const
{
    switch (services_.checker.status().kind) {
    case UpdateStatus::Case::available:
        return QStringLiteral("blue");
    case UpdateStatus::Case::failed:
        return QStringLiteral("orange");
    case UpdateStatus::Case::upToDate:
        return QStringLiteral("green");
    // Neither kind is a result yet, so both get the neutral tone.
    case UpdateStatus::Case::checking:
    case UpdateStatus::Case::unknown:
        break;
    }
    return QStringLiteral("secondary");
}

QString UpdatesSection::lastChecked() const
{
    return QString::fromStdString(UpdateStatusPolicy::lastCheckedText(
        services_.checker.lastCheckDate(), services_.clock.now(),
        Calendar(QTimeZone::systemTimeZoneId().toStdString(), UserLocale::current()), UserLocale::current()));
}

QString UpdatesSection::actionTitle() const
{
    // The title follows the same test as act(): with version 1.2.0 available it reads "Install
    // 1.2.0", and for any other status "Check Now".
    const UpdateStatus& s = services_.checker.status();
    if (s.kind == UpdateStatus::Case::available)
        return QStringLiteral("Install ") + QString::fromStdString(s.version);
    return QStringLiteral("Check Now");
}

bool UpdatesSection::actionProminent() const
{
    return services_.checker.status().kind == UpdateStatus::Case::available;
}

bool UpdatesSection::actionEnabled() const { return services_.checker.status().kind != UpdateStatus::Case::checking; }

QString UpdatesSection::note() const
{
    const UpdateStatus& s = services_.checker.status();
    const AppPlace here = place();
    // A failed check comes first, and its explanation takes the place into account. The standing
    // note about a copy that can't update itself shows only when no failure does.
    if (s.kind == UpdateStatus::Case::failed)
        return QString::fromStdString(s.failure.explanation(here));
    if (!AppLocationPolicy::canSelfUpdate(here))
        return QString::fromStdString(UpdateFailure::notInApplications().explanation(here));
    return {};
}

bool UpdatesSection::canMove() const
{
    // move() relies on this test to know that the callback is set.
    if (!services_.move)
        return false;
    const UpdateStatus& s = services_.checker.status();
    const AppPlace here = place();
    // After this failure the move is offered unless the program already stands in the applications
    // place. Any other status leaves the decision to the location policy alone.
    if (s.kind == UpdateStatus::Case::failed && s.failure.kind == UpdateFailure::Case::notInApplications)
        return here.kind != AppPlace::Case::applications;
    return !AppLocationPolicy::canSelfUpdate(here);
}

QString UpdatesSection::releaseNotesHelp() const
{
    // Only host and path are shown; scheme, port and query stay out of the text.
    return QStringLiteral("Opens ") + services_.releaseNotes.host() + services_.releaseNotes.path();
}

bool UpdatesSection::automaticChecks() const { return services_.settings.automaticUpdateChecks().get(); }

// Emits nothing itself: changed comes from the subscription made in the constructor once the store
// reports the new value.
void UpdatesSection::setAutomaticChecks(bool value) { services_.settings.setAutomaticUpdateChecks(value); }

void UpdatesSection::shown() { services_.checker.probeIfStale(); }

void UpdatesSection::act()
{
    const UpdateStatus& s = services_.checker.status();
    // A found release never falls through to a new probe, even when no install callback is set.
    // While a check runs, the call does nothing.
    if (s.kind == UpdateStatus::Case::available) {
        if (services_.install)
            services_.install();
        return;
    }
    if (s.kind != UpdateStatus::Case::checking)
        services_.checker.probe();
}

void UpdatesSection::openReleaseNotes()
{
    if (services_.openUrl && UpdateFetcher::isHttps(services_.releaseNotes))
        services_.openUrl(services_.releaseNotes);
}

void UpdatesSection::move()
{
    // Asked again at the moment of the call, since the place or status may have changed since the
    // button was drawn.
    if (canMove())
        services_.move();
}

}
