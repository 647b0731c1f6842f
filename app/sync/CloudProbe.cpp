/*
 * Tries the sync set-up against the given database, from settings to account, zone, saving and
 * removing, and stops at the first step that fails. Each step relies on the one before, so the
 * order matters. Database answers hold either a CloudError or a result, and the error is looked
 * for first. The zone stays afterwards; the test record is meant to go.
 */
#include "app/sync/CloudProbe.h"

#include "app/sync/CloudTransport.h"
#include "core/base/Uuid.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace morvel {

namespace {

void say(std::FILE* out, const QString& line)
{
    const QByteArray text = line.toUtf8();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), out);
    std::fputc('\n', out);
    // Flushing shows each line before the next database call, which may take a while.
    std::fflush(out);
}

QString describe(const CloudError& error) { return QString::fromStdString(error.description); }

QString nameOf(CloudAccountStatus status)
{
    switch (status) {
    case CloudAccountStatus::available:
        return QStringLiteral("available");
    case CloudAccountStatus::noAccount:
        return QStringLiteral("no account");
    case CloudAccountStatus::restricted:
        return QStringLiteral("restricted");
    case CloudAccountStatus::couldNotDetermine:
        return QStringLiteral("couldn't tell");
    case CloudAccountStatus::temporarilyUnavailable:
        return QStringLiteral("temporarily unavailable");
    }
    // Reached only by a value outside the cases above.
    return QStringLiteral("unknown");
}

}

// Only the exact value "1" counts; an unset variable reads as empty and gives false.
bool CloudProbe::requested() { return qgetenv(variable) == "1"; }

int CloudProbe::run(CloudDatabase& database, bool configured, std::FILE* out)
{
    if (!configured) {
        say(out, QStringLiteral("✗ No sync server is set up (set one in the Sync settings, or morvel.sync.host, "
                                "morvel.sync.database and morvel.sync.user in defaults.json)"));
        return 2;
    }
    const auto status = database.accountStatus();
    if (const auto* error = std::get_if<CloudError>(&status)) {
        say(out, QStringLiteral("✗ Couldn't read the sync account: ") + describe(*error));
        return 3;
    }
    const auto account = std::get<CloudAccountStatus>(status);
    say(out, QStringLiteral("Sync account: ") + nameOf(account));
    // An account that answers but isn't available ends with the same status as an error, after its
    // state was printed.
    if (account != CloudAccountStatus::available)
        return 3;

    const std::string zone = CloudTransport::zoneName;
    const auto zoneSaved = database.saveZone(zone);
    if (const auto* error = std::get_if<CloudError>(&zoneSaved)) {
        say(out, QStringLiteral("✗ Couldn't create the zone: ") + describe(*error));
        return 4;
    }
    say(out, QStringLiteral("✓ Morvel's zone exists in your database on the sync server"));

    CloudRecord probe;
    // A random name keeps the probe from meeting an existing record or one left by an earlier run.
    probe.name = "probe-" + Uuid::random().toString();
    probe.type = "clip";
    probe.payload = {'p', 'r', 'o', 'b', 'e'};
    const auto saved = database.modifyRecords(zone, {probe}, {});
    if (const auto* error = std::get_if<CloudError>(&saved)) {
        say(out, QStringLiteral("✗ Saving a record failed: ") + describe(*error));
        return 5;
    }
    // The call can succeed while the record itself was refused. Only one record was sent, so the
    // first failure is the one to show.
    if (const auto& failed = std::get<CloudSaveResults>(saved).failed; !failed.empty()) {
        say(out, QStringLiteral("✗ Saving a record failed: ") + QString::fromStdString(failed.front().description));
        return 5;
    }
    say(out, QStringLiteral("✓ Saved a test record"));

    const auto removed = database.modifyRecords(zone, {}, {probe.name});
    if (const auto* error = std::get_if<CloudError>(&removed)) {
        say(out, QStringLiteral("✗ Couldn't remove the test record: ") + describe(*error));
        return 6;
    }
    say(out, QStringLiteral("✓ Removed the test record"));
    return 0;
}

}
