/*
 * Works out which single banner the popup shows and carries out its buttons. Pausing, routing and
 * paste access are read live from the settings, store and services; only the notch suggestion is
 * kept, from one popupWillShow until it is answered or worked out again. Every property shares the
 * signal changed, so one emit makes QML read them all again.
 */
#include "app/popup/PopupBanners.h"
#include "app/popup/PopupTransition.h"

#include "app/shell/SettingsStore.h"
#include "app/store/ClipboardStore.h"

#include <set>

namespace morvel {

PopupBanners::PopupBanners(const PopupServices& services, PopupTransition& transition, bool isPasteBoard,
                           QObject* parent)
    : QObject(parent)
    , services_(services)
    , transition_(transition)
    , isPasteBoard_(isPasteBoard)
{
    // The route and the capture setting can change outside the banners; since the getters read
    // them live, passing the news on is enough.
    connect(&services_.store, &ClipboardStore::captureRouteChanged, this, &PopupBanners::changed);
    services_.settings.captureEnabled().subscribe(
        this, [this](bool) { emit changed(); }, SubscribeOptions{true, false});
}

void PopupBanners::popupWillShow()
{
    std::vector<NotchApps::Running> running;
    if (services_.runningApps)
        for (const auto& app : services_.runningApps())
            running.push_back({app.name, app.appID});
    std::set<std::string> offered;
    for (const auto& name : services_.settings.notchAppsOffered().get())
        offered.insert(name.toStdString());
    notchAppSuggestion_ = NotchApps::suggestion(services_.settings.notchPlacement().get(),
                                                services_.settings.notchHoverEnabled().get(), running, offered);
    emit changed();
}

QString PopupBanners::notchAppName() const
{
    return notchAppSuggestion_ ? QString::fromStdString(notchAppSuggestion_->name) : QString();
}

bool PopupBanners::showsPasteOffBanner() const
{
    // An unset callback means no banner, rather than access denied.
    return !isPasteBoard_ && services_.pasteAccessAllowed && !services_.pasteAccessAllowed();
}

bool PopupBanners::pasteAccessFixing() const { return services_.pasteAccessFixing && services_.pasteAccessFixing(); }

QString PopupBanners::pasteOffTitle() const
{
    return pasteAccessFixing() ? QStringLiteral("Turn Morvel on in the list that just opened")
                               : QStringLiteral("Pasting is off. Clicking a clip only copies it");
}

QString PopupBanners::pasteOffDetail() const
{
    return pasteAccessFixing() ? QStringLiteral("Already on? Switch it off and on again. That fixes it.")
                               : QStringLiteral("Linux needs to allow Morvel to paste for you.");
}

bool PopupBanners::showsPausedBanner() const { return !services_.settings.captureEnabled().get(); }

QString PopupBanners::routingPinboard() const
{
    const auto& route = services_.store.captureRoutePinboard();
    return route ? QString::fromStdString(*route) : QString();
}

QString PopupBanners::shownBanner() const
{
    // The order is the priority. With capture paused and a route set, "paused" is returned, and
    // "routing" appears only after capture resumes.
    if (notchAppSuggestion_)
        return QStringLiteral("notchApp");
    if (showsPasteOffBanner())
        return QStringLiteral("pasteOff");
    if (showsPausedBanner())
        return QStringLiteral("paused");
    if (services_.store.captureRoutePinboard())
        return QStringLiteral("routing");
    return {};
}

void PopupBanners::answerNotchApp(bool useSides)
{
    if (!notchAppSuggestion_)
        return;
    auto offered = services_.settings.notchAppsOffered().get();
    // Recorded for either answer, so that the next popupWillShow passes this name among those
    // already offered.
    offered.insert(QString::fromStdString(notchAppSuggestion_->name));
    services_.settings.setNotchAppsOffered(offered);
    if (useSides) {
        services_.settings.setNotchPlacement(ZonePlacement::bothSides);
        if (services_.showNotchZonePreview)
            services_.showNotchZonePreview();
    }
    // Started before the suggestion is cleared and changed is emitted, so the transition is under
    // way when the banner goes.
    transition_.animate(200);
    notchAppSuggestion_.reset();
    emit changed();
}

void PopupBanners::fixPasteAccess()
{
    if (services_.fixPasteAccess)
        services_.fixPasteAccess();
    // Emitted even without a fixer, so that the title and detail are read again.
    emit changed();
}

// No emit here: the subscription made in the constructor reports the change.
void PopupBanners::resumeCapture() { services_.settings.setCaptureEnabled(true); }

void PopupBanners::stopCaptureRoute() { services_.store.setCaptureRoute(std::nullopt); }

}
