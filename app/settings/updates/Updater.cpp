/*
 * Builds the update machinery once and joins its parts: network access feeds the fetcher, the
 * fetcher the feed client, the feed client the checker, and checker and installer meet in the
 * update window. A check reaches the window through the checker's showResult signal or directly
 * from checkFromUser, and the window calls back here to install. The parts hold references or
 * pointers to one another, so the order in which they are made matters.
 */
#include "app/settings/updates/Updater.h"

#include <QNetworkAccessManager>

namespace morvel {

Updater::Updater(UpdaterServices services, UpdateFeedConfig config, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , config_(std::move(config))
    , network_(std::make_unique<QNetworkAccessManager>())
{
    // Each part borrows those made before it. The members are declared in this same order, so
    // destruction runs backwards and the window goes before the checker and installer it uses.
    fetcher_ = std::make_unique<UpdateFetcher>(*network_, services_.scheduler, services_.caCertificates);
    feed_ = std::make_unique<UpdateFeedClient>(config_, *fetcher_);
    checker_ = std::make_unique<UpdateChecker>(UpdateCheckerServices{.scheduler = services_.scheduler,
                                                                     .defaults = services_.defaults,
                                                                     .settings = services_.settings,
                                                                     .feed = *feed_,
                                                                     .log = services_.log,
                                                                     .place = services_.place});
    installer_ = std::make_unique<UpdateInstaller>(
        UpdateInstallerServices{.fetcher = *fetcher_, .relaunch = services_.relaunch, .log = services_.log});
    UpdateWindowServices windowServices{.runningVersion = config_.runningVersion,
                                        .downloadPage = services_.releasesPage,
                                        .openUrl = services_.openUrl,
                                        .place = services_.place,
                                        .installer = installer_.get(),
                                        .canInstall = [this] { return userInstall().has_value(); },
                                        .install = [this] { install(); }};
    window_ = std::make_unique<UpdateWindow>(*checker_, std::move(windowServices), services_.engine);
    connect(checker_.get(), &UpdateChecker::showResult, window_.get(), &UpdateWindow::show);
}

Updater::~Updater() = default;

void Updater::start()
{
    if (started_)
        return;
    started_ = true;
    checker_->start();
}

void Updater::checkFromUser()
{
    // Drops the failure of an earlier install before the window opens on the new check.
    installer_->clearFailure();
    checker_->checkFromUser();
    window_->show();
}

// The outer optional tells whether the install was measured, the inner one what was found. An
// inner nullopt is thus a kept answer and is not measured again. Without an executable path or a
// way to relaunch, the answer is no install.
const std::optional<UserInstall>& Updater::userInstall()
{
    // Where the program runs from does not change while it runs: measured once, when first asked.
    if (!userInstall_)
        userInstall_ = services_.executable.isEmpty() || !services_.relaunch ? std::nullopt
                                                                             : UserInstall::find(services_.executable);
    return *userInstall_;
}

void Updater::install()
{
    // Both the install and the offer are looked up again here, so a call without either does
    // nothing.
    const auto target = userInstall();
    if (target && checker_->offer())
        installer_->install(*checker_->offer(), *target);
}

UpdatesSection* Updater::makeSection(QObject* parent)
{
    // The section's install action runs checkFromUser, not install(): its button opens the update
    // window, and the install starts from there. The section keeps a reference to the checker and
    // a callback into this object, so it must not outlive the updater.
    UpdatesSectionServices section{.checker = *checker_,
                                   .settings = services_.settings,
                                   .clock = services_.scheduler.clock(),
                                   .version = config_.runningVersion,
                                   .build = QString::number(config_.runningBuild),
                                   .releaseStamp = services_.releaseStamp,
                                   .releaseNotes = services_.releasesPage,
                                   .place = services_.place,
                                   .install = [this] { checkFromUser(); },
                                   .openUrl = services_.openUrl,
                                   .move = services_.move};
    return new UpdatesSection(std::move(section), parent);
}

}
