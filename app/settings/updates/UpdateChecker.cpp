/*
 * Runs the update checks and keeps their outcome for the settings to show. A probe, the user or
 * the daily timer starts a check in run(), and ended() stores the time, updates the status and the
 * offer, emits showResult() where it is wanted and schedules the next daily check. Each of the
 * three tests busy() first, so their checks do not overlap.
 */
#include "app/settings/updates/UpdateChecker.h"

#include "app/defaults/AppDefaults.h"
#include "app/shell/AppMover.h"
#include "app/shell/SettingsStore.h"
#include "core/updates/UpdateSchedule.h"
#include "core/updates/UpdateStatusPolicy.h"

namespace morvel {
namespace {

const char* caseName(UpdateFailure::Case kind)
{
    switch (kind) {
    case UpdateFailure::Case::notInApplications:
        return "notInApplications";
    case UpdateFailure::Case::offline:
        return "offline";
    case UpdateFailure::Case::other:
        break;
    }
    return "other";
}

}

UpdateChecker::UpdateChecker(UpdateCheckerServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    // Without a stored value the date stays empty, which is not the same as a check at time zero.
    if (services_.defaults.contains(lastCheckKey))
        lastCheckDate_ = services_.defaults.doubleValue(lastCheckKey);
}

// The scheduled callback captures this, so it must not outlive the checker.
UpdateChecker::~UpdateChecker() { services_.scheduler.cancel(daily_); }

void UpdateChecker::start()
{
    started_ = true;
    scheduleDaily();
    services_.settings.automaticUpdateChecks().subscribe(this, [this](bool) { scheduleDaily(); }, {.dropFirst = true});
}

void UpdateChecker::scheduleDaily()
{
    // Cancelling first keeps at most one daily check waiting, and with the setting off it leaves
    // none.
    services_.scheduler.cancel(daily_);
    daily_ = 0;
    if (!started_ || !services_.settings.automaticUpdateChecks().get())
        return;
    const double delay = UpdateSchedule::nextCheckDelay(lastCheckDate_, services_.scheduler.clock().now());
    daily_ = services_.scheduler.schedule(delay, [this] {
        daily_ = 0;
        // The check under way is left to finish; its ended() schedules again and replaces the call
        // made here.
        if (busy())
            return scheduleDaily();
        run(Origin::daily);
    });
}

void UpdateChecker::probeIfStale()
{
    if (UpdateStatusPolicy::shouldAutoProbe(lastProbeAt_, services_.scheduler.clock().now(),
                                            UpdateStatusPolicy::autoProbeInterval))
        probe();
}

void UpdateChecker::probe()
{
    // A check already under way answers for this one.
    if (busy())
        return;
    // Set by probes alone and not stored, so a daily check or one from the user does not count
    // towards the interval.
    lastProbeAt_ = services_.scheduler.clock().now();
    setStatus(UpdateStatus::checking());
    run(Origin::probe);
}

void UpdateChecker::checkFromUser()
{
    // Set even while a check is running: a probe already under way then ends with showResult(),
    // and no second check starts.
    userWaiting_ = true;
    if (!busy())
        run(Origin::user);
}

void UpdateChecker::run(Origin origin)
{
    std::optional<long long> newest;
    if (services_.defaults.contains(newestFeedKey))
        newest = services_.defaults.integer(newestFeedKey);
    services_.feed.check(newest, [this, origin](const UpdateFeedClient::Result& result) { ended(origin, result); });
    // busy() is read from the feed client, so whoever shows it has to be told to ask again.
    emit changed();
}

void UpdateChecker::ended(Origin origin, const UpdateFeedClient::Result& result)
{
    const Instant now = services_.scheduler.clock().now();
    // Stored before the result is looked at, so a failed check moves the date as well.
    lastCheckDate_ = now;
    services_.defaults.set(lastCheckKey, now);

    std::optional<UpdateFailure> failure;
    if (result.error) {
        const auto& error = *result.error;
        std::optional<std::string> underlying;
        if (error.underlying)
            underlying = error.underlying->domain.toStdString();
        failure = UpdateFailure::classify(error.error.domain.toStdString(), error.error.code, underlying);
        if (services_.log) {
            QString line = QStringLiteral("updates: check failed (%1): ").arg(QLatin1String(caseName(failure->kind)))
                           + error.describe();
            if (services_.place)
                line += QStringLiteral(" | running from ") + AppMover::placeText(services_.place());
            services_.log(line);
        }
    } else {
        // Written only on success; a failure leaves the stored serial and offer_ as they were.
        services_.defaults.set(newestFeedKey, result.serial);
        offer_ = result.offer;
        setStatus(result.offer ? UpdateStatus::available(result.offer->version) : UpdateStatus::upToDate());
    }
    lastFailure_ = failure;
    // After a failed probe status_ is still checking() here, and afterCycle() settles it from the
    // failure.
    setStatus(UpdateStatusPolicy::afterCycle(status_, failure));
    emit changed();

    // The flag is asked instead of Origin::user, because the user may have joined a check that
    // something else started. It is cleared before the signal, so a request made by a receiver is
    // not lost.
    if (userWaiting_ || (origin == Origin::daily && result.offer)) {
        userWaiting_ = false;
        emit showResult();
    }
    // The next daily check counts from this one, whatever started it.
    scheduleDaily();
}

void UpdateChecker::setStatus(UpdateStatus status)
{
    if (status == status_)
        return;
    status_ = std::move(status);
    emit changed();
}

}
