/*
 * Works out on which connected displays opening by hover is allowed, and tells when the stored
 * choice leaves none. start() refreshes at once and then listens for screen changes, which reach
 * refresh() after a debounce. refresh() publishes the connected displays and the paused state,
 * records display names and shows or dismisses the notice about missing screens. Hover checks take
 * a path of their own: allowsHoverOn() keeps a cached set, rebuilt when the screens or the
 * settings behind it change.
 */
#include "app/hover/HoverScreensController.h"

#include "app/shell/SettingsStore.h"
#include "platform/windows/ScreenSpace.h"
#include "platform/windows/Screens.h"

#include <QStringList>

namespace morvel {

namespace {

// This and fromCore() both convert through UTF-8, so an identifier comes back unchanged from a
// round trip.
HoverScreens::IDs toCore(const std::set<QString>& ids)
{
    HoverScreens::IDs out;
    for (const QString& id : ids)
        out.insert(id.toStdString());
    return out;
}

std::set<QString> fromCore(const HoverScreens::IDs& ids)
{
    std::set<QString> out;
    for (const std::string& id : ids)
        out.insert(QString::fromStdString(id));
    return out;
}

QString text(std::string_view view) { return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size())); }

}

HoverScreensController::HoverScreensController(HoverScreensServices services, QObject* parent)
    : QObject(parent)
    , s_(std::move(services))
{
}

HoverScreensController::~HoverScreensController()
{
    // Both the pending refresh and the change handler use this object, so they go first. The
    // handler is cleared only if start() installed it, which leaves one set by somebody else
    // alone.
    s_.scheduler.cancel(pending_);
    if (started_)
        s_.screens.setChangedHandler({});
}

void HoverScreensController::start()
{
    if (started_)
        return;
    started_ = true;
    refresh(true);
    s_.screens.setChangedHandler([this] { screensChanged(); });
}

void HoverScreensController::screensChanged()
{
    // Each change restarts the delay, so a burst of them ends in one refresh after the last.
    s_.scheduler.cancel(pending_);
    pending_ = s_.scheduler.schedule(debounce, [this] {
        pending_ = 0;
        refresh(true);
    });
}

std::vector<HoverScreens::Display> HoverScreensController::currentDisplays()
{
    // One space for the whole list, so that all rectangles are converted by the same layout.
    const ScreenSpace space = ScreenSpace::current();
    std::vector<HoverScreens::Display> list;
    for (const ScreenInfo& info : s_.screens.list())
        list.push_back(
            {info.id.toStdString(), info.name.toStdString(), space.toCore(QRectF(info.geometry)), info.builtIn});
    return list;
}

void HoverScreensController::refresh(bool ask)
{
    auto list = currentDisplays();
    if (list != connected_) {
        connected_ = list;
        emit connectedChanged();
    }
    remember(list);
    logState(list);

    const SettingsStore& settings = s_.settings;
    const HoverScreenChoice choice = settings.hoverScreenChoice().get();
    const HoverScreens::IDs chosen = toCore(settings.hoverScreenIDs().get());
    const bool stranded = HoverScreens::isStranded(choice, chosen, list);
    // With no display connected the allowed set says nothing about the choice, so that does not
    // count as paused.
    const bool paused =
        choice != HoverScreenChoice::every && !list.empty() && HoverScreens::allowed(choice, chosen, list).empty();
    if (paused != isPaused_) {
        isPaused_ = paused;
        emit pausedChanged();
    }
    // useScreen() gets no further than this: a choice made there updates the paused state but
    // neither shows nor dismisses the notice.
    if (!ask)
        return;

    HoverScreens::IDs connectedIDs;
    for (const auto& display : list)
        connectedIDs.insert(display.id);
    // When the chosen screens are missing but the notice declines to ask, neither branch runs and
    // one already showing stays up.
    if (notice_.shouldAsk(stranded, settings.notchHoverEnabled().get(), connectedIDs)) {
        if (s_.captureLog)
            s_.captureLog(
                [] { return QStringLiteral("hover screens: none of the chosen screens is connected, asking"); });
        if (s_.showStranded)
            s_.showStranded();
    } else if (!stranded && s_.dismissStranded) {
        // Called on each such refresh, whether or not a notice is showing, so the callback must
        // accept having nothing to dismiss.
        s_.dismissStranded();
    }
}

void HoverScreensController::remember(const std::vector<HoverScreens::Display>& list)
{
    SettingsStore::ScreenNames names = s_.settings.knownScreenNames().get();
    SettingsStore::StringSet notched = s_.settings.knownNotchScreenIDs().get();
    const auto oldNames = names;
    const auto oldNotched = notched;
    // Entries are added or renamed but not removed, so a display that is unplugged keeps its name
    // and its notch mark.
    for (const auto& display : list) {
        const QString id = QString::fromStdString(display.id);
        names[id] = QString::fromStdString(display.name);
        if (display.hasNotch)
            notched.insert(id);
    }
    // Stored only when different, because the store publishes every assignment and most refreshes
    // find the same displays.
    if (names != oldNames)
        s_.settings.setKnownScreenNames(names);
    if (notched != oldNotched)
        s_.settings.setKnownNotchScreenIDs(notched);
}

void HoverScreensController::logState(const std::vector<HoverScreens::Display>& list)
{
    if (!s_.captureLog)
        return;
    const SettingsStore& settings = s_.settings;
    // The function refers to the caller's list, so captureLog has to run it before this call
    // returns.
    s_.captureLog([&settings, &list] {
        const HoverScreenChoice choice = settings.hoverScreenChoice().get();
        const auto allowed = HoverScreens::allowed(choice, toCore(settings.hoverScreenIDs().get()), list);
        QStringList entries;
        // An entry reads like "Panel A (built-in)=on" or "Panel B=off".
        for (const auto& display : list)
            entries << QString::fromStdString(display.name)
                           + (display.hasNotch ? QStringLiteral(" (built-in)") : QString()) + u'='
                           + (allowed.contains(display.id) ? QStringLiteral("on") : QStringLiteral("off"));
        return QStringLiteral("hover screens: ") + text(toString(choice)) + QStringLiteral(", ")
               + text(toString(settings.notchPlacement().get())) + QStringLiteral("; ")
               + entries.join(QStringLiteral(", "));
    });
}

void HoverScreensController::useScreen(const QString& id)
{
    SettingsStore& settings = s_.settings;
    const auto [choice, chosen] = HoverScreens::usingScreen(id.toStdString(), settings.hoverScreenChoice().get(),
                                                            toCore(settings.hoverScreenIDs().get()),
                                                            toCore(settings.knownNotchScreenIDs().get()));
    // The ticked set first: the picker follows both and must never see the new choice without it.
    settings.setHoverScreenIDs(fromCore(chosen));
    settings.setHoverScreenChoice(choice);
    // Both settings are stored by now, so the paused state is worked out from the new pair before
    // the zones flash.
    refresh(false);
    if (s_.flashZones)
        s_.flashZones(id);
}

bool HoverScreensController::allowsHover(const QScreen& screen)
{
    // Answers without looking up the screen's identifier. allowsHoverOn() repeats the test for
    // those who call it directly.
    if (s_.settings.hoverScreenChoice().get() == HoverScreenChoice::every)
        return true;
    return allowsHoverOn(s_.screens.idOf(screen));
}

bool HoverScreensController::allowsHoverOn(const QString& id)
{
    const HoverScreenChoice choice = s_.settings.hoverScreenChoice().get();
    if (choice == HoverScreenChoice::every)
        return true;
    const auto& chosen = s_.settings.hoverScreenIDs().get();
    // The generation catches changed screens, the other two catch changed settings. While all
    // three match, a check costs no new list of displays.
    if (allowed_.generation != s_.screens.generation() || allowed_.choice != choice || allowed_.chosen != chosen) {
        // The screens as they are now, not as the last (debounced) refresh saw them.
        allowed_ = {s_.screens.generation(), choice, chosen,
                    fromCore(HoverScreens::allowed(choice, toCore(chosen), currentDisplays()))};
    }
    return allowed_.ids.contains(id);
}

}
