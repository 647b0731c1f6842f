/*
 * Keeps the host manifests and the listening server in step with one on/off setting, and publishes
 * who last used the bridge. start() applies the current value and subscribes to later ones; both
 * routes end in apply(), which drives the installer and the server together. noteSeen() stands
 * apart from that: it updates the published values and the stored defaults, which the constructor
 * reads back at the next launch.
 */
#include "app/bridge/BrowserBridge.h"

#include "app/bridge/BridgeServer.h"
#include "app/bridge/NativeHostInstaller.h"
#include "app/defaults/AppDefaults.h"
#include "platform/time/Clock.h"

namespace morvel {

BrowserBridge::BrowserBridge(AppDefaults& defaults, const Published<bool>& setting, const Clock& clock,
                             NativeHostInstaller& installer, BridgeServer& server,
                             std::function<void(const std::function<QString()>& message)> captureLog, QObject* parent)
    : QObject(parent)
    , defaults_(defaults)
    , setting_(setting)
    , clock_(clock)
    , installer_(installer)
    , server_(server)
    , captureLog_(std::move(captureLog))
{
    if (const auto browser = defaults_.string(lastBrowserKey))
        lastBrowser_.publish(QString::fromStdString(*browser));
    // A stored entry that is not a number is ignored, so lastSeen_ then stays at nothing, as it
    // does when the key is missing.
    if (const auto seen = defaults_.value(lastSeenKey); seen && seen->is_number())
        lastSeen_.publish(seen->get<double>());
}

BrowserBridge::~BrowserBridge() = default;

void BrowserBridge::start()
{
    apply(setting_.get());
    // The value just applied is skipped and does not count: the first assignment after this
    // always passes, even when it repeats it.
    lastDelivered_.reset();
    settingObserver_ = std::make_unique<QObject>();
    setting_.subscribe(settingObserver_.get(),
                       [this](bool on) {
                           // An empty optional equals neither true nor false, so the first
                           // delivery passes. With on applied in start(), the later values on, on,
                           // off give apply(true), a skip, then apply(false).
                           if (lastDelivered_ == on)
                               return;
                           lastDelivered_ = on;
                           apply(on);
                       },
                       {.dropFirst = true});
}

void BrowserBridge::apply(bool on)
{
    if (on) {
        // The list comes back empty when the helper program is missing, and the server is started
        // all the same.
        registeredBrowsers_.publish(installer_.install());
        server_.start();
    } else {
        server_.stop();
        installer_.uninstall();
        registeredBrowsers_.publish({});
    }
    if (captureLog_) {
        captureLog_([on, browsers = registeredBrowsers_.get()] {
            return QStringLiteral("bridge: %1, host manifests for [%2]")
                .arg(on ? QStringLiteral("on") : QStringLiteral("off"), browsers.join(QStringLiteral(", ")));
        });
    }
}

void BrowserBridge::noteSeen(const std::optional<std::string>& browser)
{
    // A request that names no browser clears the earlier name, here and in the defaults, so the
    // name and the time always describe the same request.
    lastBrowser_.publish(browser ? std::optional(QString::fromStdString(*browser)) : std::nullopt);
    lastSeen_.publish(clock_.now());
    if (browser)
        defaults_.set(lastBrowserKey, *browser);
    else
        defaults_.remove(lastBrowserKey);
    defaults_.set(lastSeenKey, *lastSeen_.get());
}

}
