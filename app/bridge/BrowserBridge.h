#pragma once
#include "app/shell/Published.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace morvel {

class AppDefaults;
class BridgeServer;
class Clock;
class NativeHostInstaller;

// The browser bridge's switch: with the browser-extension setting on, the host manifests are in
// the installed browsers and the server listens; off, the server is stopped and the manifests
// removed. It also remembers which browser last talked to us and when, across launches. Main
// thread only.
class BrowserBridge final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* lastBrowserKey = "morvel.bridge.lastBrowser";
    static constexpr const char* lastSeenKey = "morvel.bridge.lastSeen";

    BrowserBridge(AppDefaults& defaults, const Published<bool>& setting, const Clock& clock,
                  NativeHostInstaller& installer, BridgeServer& server,
                  std::function<void(const std::function<QString()>& message)> captureLog, QObject* parent = nullptr);
    ~BrowserBridge() override;

    // The browser of the last served request, as the host named it; nothing when it named none.
    const Published<std::optional<QString>>& lastBrowser() const { return lastBrowser_; }
    // When a request was last served (seconds since 2001); nothing when never.
    const Published<std::optional<double>>& lastSeen() const { return lastSeen_; }
    // The browsers whose manifest was in place after the bridge was last turned on; empty while off.
    const Published<QStringList>& registeredBrowsers() const { return registeredBrowsers_; }

    // Applies the setting now and follows it from then on (each value after the current one,
    // equal values in a row once).
    void start();
    // A served request.
    void noteSeen(const std::optional<std::string>& browser);

private:
    void apply(bool on);

    AppDefaults& defaults_;
    const Published<bool>& setting_;
    const Clock& clock_;
    NativeHostInstaller& installer_;
    BridgeServer& server_;
    std::function<void(const std::function<QString()>& message)> captureLog_;
    Published<std::optional<QString>> lastBrowser_{std::nullopt};
    Published<std::optional<double>> lastSeen_{std::nullopt};
    Published<QStringList> registeredBrowsers_{{}};
    // The running subscription's context: replacing it ends the earlier subscription.
    std::unique_ptr<QObject> settingObserver_;
    std::optional<bool> lastDelivered_;
};

}
