/*
 * Reports the browser bridge's switch and its contact with the extension as a state word, a status
 * line and a longer explanation. The texts are worked out on every read from the setting, the
 * bridge and the clock; nothing is cached. The switch is tested first throughout, so a disabled
 * bridge reads as off however lately the extension was seen.
 */
#include "app/settings/BrowserExtensionSection.h"
#include "app/bridge/BrowserBridge.h"
#include "app/settings/PaneFollow.h"
#include "app/shell/SettingsStore.h"
#include "app/store/ClipSearch.h"
#include "core/base/Calendar.h"
#include "core/base/UserLocale.h"
#include "platform/time/Clock.h"

#include <QTimeZone>

namespace morvel {

BrowserExtensionSection::BrowserExtensionSection(const SettingsServices& services, QObject* parent)
    : QObject(parent)
    , services_(services)
{
    const auto refresh = [this] { emit this->changed(); };
    follow(this, services_.settings.browserExtensionEnabled(), refresh);
    // The provider may be empty or return null. The bridge's values are followed only if it exists
    // by now, though the getters ask for it again on each call.
    if (BrowserBridge* bridge = services_.bridge ? services_.bridge() : nullptr) {
        follow(this, bridge->lastSeen(), refresh);
        follow(this, bridge->lastBrowser(), refresh);
        follow(this, bridge->registeredBrowsers(), refresh);
    }
}

bool BrowserExtensionSection::enabled() const { return services_.settings.browserExtensionEnabled().get(); }
void BrowserExtensionSection::setEnabled(bool value) { services_.settings.setBrowserExtensionEnabled(value); }

bool BrowserExtensionSection::neverSeen() const
{
    const BrowserBridge* bridge = services_.bridge ? services_.bridge() : nullptr;
    return !bridge || !bridge->lastSeen().get();
}

bool BrowserExtensionSection::isConnected() const
{
    // Passing this check proves that the bridge exists and lastSeen() holds a time, which the
    // dereferences below rely on.
    if (!enabled() || neverSeen())
        return false;
    // Strictly less than seven days: contact 518,400 seconds ago (six days) counts as connected,
    // contact exactly 604,800 seconds ago does not.
    return services_.clock.now() - *services_.bridge()->lastSeen().get() < connectedFor;
}

QString BrowserExtensionSection::state() const
{
    if (!enabled())
        return QStringLiteral("off");
    return isConnected() ? QStringLiteral("connected") : QStringLiteral("waiting");
}

QString BrowserExtensionSection::statusText() const
{
    if (!enabled())
        return QStringLiteral("Off");
    if (!isConnected())
        return QStringLiteral("Not connected");
    // isConnected() has already ruled out a null bridge and an empty lastSeen(), so both can be
    // dereferenced from here on.
    const BrowserBridge& bridge = *services_.bridge();
    const Calendar calendar(QTimeZone::systemTimeZoneId().toStdString(), UserLocale::current());
    const QString when = QString::fromStdString(
        ClipSearch::relativeDescription(*bridge.lastSeen().get(), services_.clock.now(), calendar));
    // The browser's name can be absent even when a contact time is known, and a plain "browser"
    // then stands in for it.
    return QStringLiteral("Connected \u00B7 ") + bridge.lastBrowser().get().value_or(QStringLiteral("browser"))
           + QStringLiteral(", ") + when;
}

QString BrowserExtensionSection::detail() const
{
    if (!enabled())
        return QStringLiteral("Off: browsers can't reach Morvel, and Tavrin copies to the clipboard instead.");
    const BrowserBridge* bridge = services_.bridge ? services_.bridge() : nullptr;
    // A missing bridge is treated like an empty list, so both give the sentence that no browser
    // was found.
    const QStringList browsers = bridge ? bridge->registeredBrowsers().get() : QStringList();
    const QString sentence =
        browsers.isEmpty() ? QStringLiteral("No Chrome-based browser found on this computer yet.")
                           : QStringLiteral("Ready in ") + browsers.join(QStringLiteral(", ")) + QStringLiteral(".");
    return QStringLiteral("Screenshots, colours and SVGs from Tavrin land here directly, without touching your "
                          "clipboard. Everything stays on this computer. ")
           + sentence;
}

}
