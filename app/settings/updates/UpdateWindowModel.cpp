#include "app/settings/updates/UpdateWindowModel.h"

#include "app/settings/updates/UpdateFetcher.h"
#include "core/base/UserLocale.h"
#include "core/updates/UpdateStatusPolicy.h"

namespace morvel {

UpdateWindowModel::UpdateWindowModel(UpdateChecker& checker, UpdateWindowServices services, QObject* parent)
    : QObject(parent)
    , checker_(checker)
    , services_(std::move(services))
{
    connect(&checker_, &UpdateChecker::changed, this, &UpdateWindowModel::changed);
}

QString UpdateWindowModel::mode() const
{
    if (checker_.busy())
        return QStringLiteral("checking");
    // The last check's outcome first: a failed check from a menu leaves the status as it was.
    if (checker_.lastFailure() || checker_.status().kind == UpdateStatus::Case::failed)
        return QStringLiteral("failed");
    if (checker_.status().kind == UpdateStatus::Case::available && checker_.offer())
        return QStringLiteral("available");
    return QStringLiteral("upToDate");
}

QString UpdateWindowModel::title() const
{
    const QString m = mode();
    if (m == QLatin1String("checking"))
        return QStringLiteral("Checking for updates\u2026");
    if (m == QLatin1String("available"))
        return QStringLiteral("A new version of Morvel is available!");
    if (m == QLatin1String("failed"))
        return QStringLiteral("Couldn't check for updates");
    return QStringLiteral("You're up to date!");
}

QString UpdateWindowModel::message() const
{
    const QString m = mode();
    if (m == QLatin1String("checking"))
        return {};
    if (m == QLatin1String("available")) {
        const UpdateItem& item = *checker_.offer();
        QString text = QStringLiteral("Morvel %1 is now available \u2014 you have %2.")
                           .arg(QString::fromStdString(item.version), services_.runningVersion);
        if (const auto date = UpdateStatusPolicy::releaseDate(item.date))
            text += QStringLiteral(" Released ")
                    + QString::fromStdString(UpdateStatusPolicy::formattedReleaseDate(*date, UserLocale::current()))
                    + QLatin1Char('.');
        return text;
    }
    if (m == QLatin1String("failed")) {
        const UpdateFailure failure = checker_.lastFailure().value_or(checker_.status().failure);
        const AppPlace place = services_.place ? services_.place() : AppPlace::applications();
        return QString::fromStdString(failure.explanation(place));
    }
    return QStringLiteral("Morvel %1 is the newest version available.").arg(services_.runningVersion);
}

QString UpdateWindowModel::warning() const
{
    if (mode() != QLatin1String("available"))
        return {};
    return QStringLiteral("Morvel can't update itself here. Get the new package from the download page and install "
                          "it with your package manager.");
}

QString UpdateWindowModel::primaryTitle() const
{
    if (mode() != QLatin1String("available"))
        return QStringLiteral("OK");
    return QStringLiteral("Open Download Page");
}

QString UpdateWindowModel::secondaryTitle() const
{
    return mode() == QLatin1String("available") ? QStringLiteral("Later") : QString();
}

void UpdateWindowModel::primary()
{
    // Only an https page is handed to the desktop.
    if (mode() == QLatin1String("available") && services_.openUrl && UpdateFetcher::isHttps(services_.downloadPage))
        services_.openUrl(services_.downloadPage);
    if (services_.close)
        services_.close();
}

void UpdateWindowModel::secondary()
{
    if (services_.close)
        services_.close();
}

}
