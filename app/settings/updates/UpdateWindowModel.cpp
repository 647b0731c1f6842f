/*
 * Works out what the update window says and does from the live state of the checker and the
 * installer, without keeping a copy of either. One function reduces both to a mode word, and the
 * texts, button titles and actions ask it anew each time, so they follow from the same rules. A
 * change signal from either source is passed on as this object's own, the cue to read everything
 * again. Actions leave through optional callbacks, and a missing one is skipped.
 */
#include "app/settings/updates/UpdateWindowModel.h"

#include "app/settings/updates/UpdateFetcher.h"
#include "core/base/UserLocale.h"
#include "core/updates/UpdateStatusPolicy.h"

#include <QLocale>

namespace morvel {

UpdateWindowModel::UpdateWindowModel(UpdateChecker& checker, UpdateWindowServices services, QObject* parent)
    : QObject(parent)
    , checker_(checker)
    , services_(std::move(services))
{
    connect(&checker_, &UpdateChecker::changed, this, &UpdateWindowModel::changed);
    // The installer may be null. mode() tests the pointer before it returns a mode whose text
    // reads the installer.
    if (services_.installer)
        connect(services_.installer, &UpdateInstaller::changed, this, &UpdateWindowModel::changed);
}

// A missing callback counts as no, and the window then offers the download page instead of an
// install.
bool UpdateWindowModel::installsItself() const { return services_.canInstall && services_.canInstall(); }

// Why an install failed, in the user's words.
QString UpdateWindowModel::installFailure() const
{
    // Valid only in the installFailed mode: the installer stores its error before it enters the
    // failed stage, while at other stages there may be none to dereference.
    const UpdateError& error = *services_.installer->error();
    const QString domain = error.error.domain;
    // The domain comes before the code, because a number has a meaning only within its domain.
    if (domain == QLatin1String(UpdateFailure::urlDomain.data(), UpdateFailure::urlDomain.size()))
        return QStringLiteral("Couldn't download it. Check your internet, or a VPN or firewall app.");
    switch (error.error.code) {
    case UpdateError::badDownload:
    case UpdateError::tooLarge:
        return QStringLiteral("The download didn't match the release the update feed announced.");
    case UpdateError::insecureAddress:
        return QStringLiteral("The download's address is not https.");
    case UpdateError::installFailed:
        // Shown as it stands, since it can name the folder or the system's reason, which a fixed
        // sentence could not.
        return error.error.description;
    default:
        // HTTP statuses end up here, because the fetcher uses them as codes: a missing archive
        // shows "(404)".
        return QStringLiteral("The download server answered with an error (%1).").arg(error.error.code);
    }
}

// The first match wins. A running check hides everything else, and an install that runs, is done
// or has failed comes before the outcome of the last check. A failed install therefore stays on
// show, even with an offer at hand, until the failure is cleared or another install starts.
QString UpdateWindowModel::mode() const
{
    if (checker_.busy())
        return QStringLiteral("checking");
    if (services_.installer
        && (services_.installer->busy() || services_.installer->stage() == UpdateInstaller::Stage::installed))
        return QStringLiteral("installing");
    if (services_.installer && services_.installer->stage() == UpdateInstaller::Stage::failed)
        return QStringLiteral("installFailed");
    // The last check's outcome first: a failed check from a menu leaves the status as it was.
    if (checker_.lastFailure() || checker_.status().kind == UpdateStatus::Case::failed)
        return QStringLiteral("failed");
    // The status alone is not enough, because message() dereferences the offer in this mode.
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
    // The item is there in this mode: install() stores it before the stage leaves idle.
    if (m == QLatin1String("installing"))
        return QStringLiteral("Installing Morvel %1\u2026")
            .arg(QString::fromStdString(services_.installer->item()->version));
    if (m == QLatin1String("installFailed"))
        return QStringLiteral("Couldn't install the update");
    return QStringLiteral("You're up to date!");
}

QString UpdateWindowModel::message() const
{
    const QString m = mode();
    if (m == QLatin1String("checking"))
        return {};
    if (m == QLatin1String("installing")) {
        const UpdateInstaller& installer = *services_.installer;
        // The "installing" mode covers three stages, so the stage itself picks the text; what is
        // left after these two tests is the download.
        if (installer.stage() == UpdateInstaller::Stage::installed)
            return QStringLiteral("Restarting Morvel\u2026");
        if (installer.stage() == UpdateInstaller::Stage::unpacking)
            return QStringLiteral("Checking the download and putting it in place\u2026");
        // SI units count in thousands, so 30000000 bytes read as 30.0 MB in an English locale.
        const auto size = [](qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat); };
        return QStringLiteral("Downloading\u2026 %1 of %2")
            .arg(size(installer.received()), size(installer.item()->length));
    }
    // The added sentence holds because exchanging the folders is the last step that can fail, and
    // it happens either whole or not at all.
    if (m == QLatin1String("installFailed"))
        return installFailure() + QStringLiteral(" Morvel is unchanged.");
    if (m == QLatin1String("available")) {
        const UpdateItem& item = *checker_.offer();
        QString text = QStringLiteral("Morvel %1 is now available \u2014 you have %2.")
                           .arg(QString::fromStdString(item.version), services_.runningVersion);
        // When the item's date yields no release date, the sentence is left out and the rest still
        // stands.
        if (const auto date = UpdateStatusPolicy::releaseDate(item.date))
            text += QStringLiteral(" Released ")
                    + QString::fromStdString(UpdateStatusPolicy::formattedReleaseDate(*date, UserLocale::current()))
                    + QLatin1Char('.');
        return text;
    }
    if (m == QLatin1String("failed")) {
        // The mode can be "failed" through the status alone; then there is no last failure and the
        // status supplies the reason.
        const UpdateFailure failure = checker_.lastFailure().value_or(checker_.status().failure);
        const AppPlace place = services_.place ? services_.place() : AppPlace::applications();
        return QString::fromStdString(failure.explanation(place));
    }
    return QStringLiteral("Morvel %1 is the newest version available.").arg(services_.runningVersion);
}

QString UpdateWindowModel::warning() const
{
    if (mode() != QLatin1String("available") || installsItself())
        return {};
    return QStringLiteral("Morvel can't update itself here. Get the new package from the download page and install "
                          "it with your package manager.");
}

QString UpdateWindowModel::primaryTitle() const
{
    const QString m = mode();
    // primary() makes the same choice with the same test, so the two have to change together or
    // the button would not do what it says.
    if (m == QLatin1String("available"))
        return installsItself() ? QStringLiteral("Install and Relaunch") : QStringLiteral("Open Download Page");
    if (m == QLatin1String("installFailed"))
        return QStringLiteral("Open Download Page");
    return QStringLiteral("OK");
}

QString UpdateWindowModel::secondaryTitle() const
{
    const QString m = mode();
    if (m == QLatin1String("available"))
        return QStringLiteral("Later");
    if (m == QLatin1String("installFailed"))
        return QStringLiteral("Close");
    return {};
}

void UpdateWindowModel::primary()
{
    // Read once, so that all the tests below judge the same state.
    const QString m = mode();
    if (m == QLatin1String("installing"))
        return;
    if (m == QLatin1String("available") && installsItself()) {
        // The window stays, showing the download, until the new release starts.
        if (services_.install)
            services_.install();
        return;
    }
    // Only an https page is handed to the desktop.
    const bool offersPage = m == QLatin1String("available") || m == QLatin1String("installFailed");
    // An empty or malformed download page fails this test too; nothing is opened then, and the
    // window just closes.
    if (offersPage && services_.openUrl && UpdateFetcher::isHttps(services_.downloadPage))
        services_.openUrl(services_.downloadPage);
    // The modes with a plain "OK" come straight here.
    if (services_.close)
        services_.close();
}

void UpdateWindowModel::secondary()
{
    // Only closes: neither the checker's offer nor the installer's failed stage is cleared here.
    if (services_.close)
        services_.close();
}

}
