#pragma once
#include "app/shell/Published.h"
#include "core/store/ClipCategory.h"
#include "core/cards/CuttingBoardMat.h"
#include "core/cards/Skin.h"
#include "core/hotkeys/HotkeyCombo.h"
#include "core/hover/HoverScreenChoice.h"
#include "core/notes/JotCorner.h"
#include "core/hover/ZonePlacement.h"
#include "core/sync/SyncScope.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace morvel {

class AppDefaults;
class LoginItem;
class SettingsReader;

// What the settings call out to when they change; services that do not exist yet stay empty.
struct SettingsHooks {
    std::function<void()> enforceHistoryLimit;
    std::function<void()> indexAllClips;
    std::function<void()> purgeClipIndex;
};

// The one holder of every user setting. Each is read once from the defaults at construction;
// from then on the property is the truth, and every assignment publishes the value (equal or not)
// and then runs the setting's rule: clamp, write the key, side effects. Main thread only.
class SettingsStore {
public:
    using StringSet = std::set<QString>;
    using ScreenNames = std::map<QString, QString>;

    static constexpr const char* unreadableToldKey = "morvel.unreadableSettingsTold";

    SettingsStore(AppDefaults& defaults, LoginItem& loginItem, SettingsHooks hooks = {});
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The settings whose stored value could not be read at start (their defaults stand in), by
    // name ("historyLimit").
    const std::vector<std::string>& unreadableSettings() const { return unreadable_; }
    // Those of them the user has not been told of; from now on they count as told, across launches.
    std::vector<std::string> unreadableSettingsToTell();
    // Whether the history limit and its switch are the user's, so that trimming may delete clips:
    // not while defaults stand in for an unreadable file or stored value, until a setting is saved.
    bool historyLimitIsUsers() const;

    const Published<long long>& historyLimit() const { return historyLimit_; }
    const Published<bool>& historyUnlimited() const { return historyUnlimited_; }
    const Published<bool>& syncEnabled() const { return syncEnabled_; }
    const Published<SyncScope>& syncScope() const { return syncScope_; }
    const Published<bool>& syncSensitive() const { return syncSensitive_; }
    const Published<bool>& browserExtensionEnabled() const { return browserExtensionEnabled_; }
    const Published<QStringList>& excludedApps() const { return excludedApps_; }
    const Published<bool>& aiIntelligenceEnabled() const { return aiIntelligenceEnabled_; }
    const Published<bool>& customTaggingEnabled() const { return customTaggingEnabled_; }
    const Published<bool>& linkPreviewsEnabled() const { return linkPreviewsEnabled_; }
    // Whether Morvel looks for a new version once a day by itself (absent: yes).
    const Published<bool>& automaticUpdateChecks() const { return automaticUpdateChecks_; }
    const Published<bool>& spotlightIndexingEnabled() const { return spotlightIndexingEnabled_; }
    const Published<bool>& blockSensitiveClips() const { return blockSensitiveClips_; }
    const Published<bool>& captureEnabled() const { return captureEnabled_; }
    const Published<Skin>& skin() const { return skin_; }
    const Published<CuttingBoardMat>& cuttingBoardMat() const { return cuttingBoardMat_; }
    const Published<HotkeyCombo::Map>& hotkeys() const { return hotkeys_; }
    const Published<bool>& notchHoverEnabled() const { return notchHoverEnabled_; }
    const Published<double>& notchHoverWidth() const { return notchHoverWidth_; }
    const Published<double>& notchHoverHeight() const { return notchHoverHeight_; }
    const Published<double>& notchHoverDelay() const { return notchHoverDelay_; }
    const Published<ZonePlacement>& notchPlacement() const { return notchPlacement_; }
    const Published<HoverScreenChoice>& hoverScreenChoice() const { return hoverScreenChoice_; }
    const Published<StringSet>& hoverScreenIDs() const { return hoverScreenIDs_; }
    const Published<ScreenNames>& knownScreenNames() const { return knownScreenNames_; }
    const Published<StringSet>& knownNotchScreenIDs() const { return knownNotchScreenIDs_; }
    const Published<StringSet>& notchAppsOffered() const { return notchAppsOffered_; }
    const Published<bool>& reminderCardsEnabled() const { return reminderCardsEnabled_; }
    const Published<bool>& tipsEnabled() const { return tipsEnabled_; }
    const Published<bool>& autoCloseWhenPointerLeaves() const { return autoCloseWhenPointerLeaves_; }
    const Published<double>& autoCloseDelay() const { return autoCloseDelay_; }
    const Published<bool>& jotEnabled() const { return jotEnabled_; }
    const Published<std::set<ClipCategory>>& jotCategories() const { return jotCategories_; }
    const Published<JotCorner>& jotCorner() const { return jotCorner_; }
    const Published<QPointF>& jotCustomFraction() const { return jotCustomFraction_; }
    const Published<double>& jotHoldSeconds() const { return jotHoldSeconds_; }
    const Published<double>& pasteSpeedMultiplier() const { return pasteSpeedMultiplier_; }
    const Published<bool>& launchAtLogin() const { return launchAtLogin_; }

    void setHistoryLimit(long long value);
    void setHistoryUnlimited(bool value);
    void setSyncEnabled(bool value);
    void setSyncScope(SyncScope value);
    void setSyncSensitive(bool value);
    void setBrowserExtensionEnabled(bool value);
    void setExcludedApps(const QStringList& value);
    void setAiIntelligenceEnabled(bool value);
    void setCustomTaggingEnabled(bool value);
    void setLinkPreviewsEnabled(bool value);
    void setAutomaticUpdateChecks(bool value);
    void setSpotlightIndexingEnabled(bool value);
    void setBlockSensitiveClips(bool value);
    void setCaptureEnabled(bool value);
    void setSkin(Skin value);
    void setCuttingBoardMat(const CuttingBoardMat& value);
    void setHotkeys(const HotkeyCombo::Map& value);
    void setNotchHoverEnabled(bool value);
    // The clamped doubles refuse NaN (nothing is published or written); infinities clamp.
    void setNotchHoverWidth(double value);
    void setNotchHoverHeight(double value);
    void setNotchHoverDelay(double value);
    void setNotchPlacement(ZonePlacement value);
    void setHoverScreenChoice(HoverScreenChoice value);
    void setHoverScreenIDs(const StringSet& value);
    void setKnownScreenNames(const ScreenNames& value);
    void setKnownNotchScreenIDs(const StringSet& value);
    void setNotchAppsOffered(const StringSet& value);
    void setReminderCardsEnabled(bool value);
    void setTipsEnabled(bool value);
    void setAutoCloseWhenPointerLeaves(bool value);
    void setAutoCloseDelay(double value);
    void setJotEnabled(bool value);
    void setJotCategories(const std::set<ClipCategory>& value);
    void setJotCorner(JotCorner value);
    void setJotCustomFraction(QPointF value);
    void setJotHoldSeconds(double value);
    // A value that is not finite becomes 1.0.
    void setPasteSpeedMultiplier(double value);
    void setLaunchAtLogin(bool value);

private:
    SettingsStore(AppDefaults& defaults, LoginItem& loginItem, SettingsHooks hooks, SettingsReader&& read);
    bool endsStandIn(const char* name);
    // Writes the values shown for unreadable history settings: the user saved a setting with them in sight.
    bool adoptHistorySettings();
    void save(const char* name, nlohmann::json value);
    void saveData(const char* name, const QByteArray& bytes);
    void setBool(Published<bool>& property, const char* key, bool value);
    void setClampedDouble(Published<double>& property, const char* key, double value, double low, double high);
    void setStringSet(Published<StringSet>& property, const char* key, const StringSet& value);

    AppDefaults& defaults_;
    LoginItem& loginItem_;
    SettingsHooks hooks_;
    std::vector<std::string> unreadable_;
    bool historyUnreadable_ = false;

    Published<long long> historyLimit_;
    Published<bool> historyUnlimited_;
    Published<bool> syncEnabled_;
    Published<SyncScope> syncScope_;
    Published<bool> syncSensitive_;
    Published<bool> browserExtensionEnabled_;
    Published<QStringList> excludedApps_;
    Published<bool> aiIntelligenceEnabled_;
    Published<bool> customTaggingEnabled_;
    Published<bool> linkPreviewsEnabled_;
    Published<bool> automaticUpdateChecks_;
    Published<bool> spotlightIndexingEnabled_;
    Published<bool> blockSensitiveClips_;
    Published<bool> captureEnabled_;
    Published<Skin> skin_;
    Published<CuttingBoardMat> cuttingBoardMat_;
    Published<HotkeyCombo::Map> hotkeys_;
    Published<bool> notchHoverEnabled_;
    Published<double> notchHoverWidth_;
    Published<double> notchHoverHeight_;
    Published<double> notchHoverDelay_;
    Published<ZonePlacement> notchPlacement_;
    Published<HoverScreenChoice> hoverScreenChoice_;
    Published<StringSet> hoverScreenIDs_;
    Published<ScreenNames> knownScreenNames_;
    Published<StringSet> knownNotchScreenIDs_;
    Published<StringSet> notchAppsOffered_;
    Published<bool> reminderCardsEnabled_;
    Published<bool> tipsEnabled_;
    Published<bool> autoCloseWhenPointerLeaves_;
    Published<double> autoCloseDelay_;
    Published<bool> jotEnabled_;
    Published<std::set<ClipCategory>> jotCategories_;
    Published<JotCorner> jotCorner_;
    Published<QPointF> jotCustomFraction_;
    Published<double> jotHoldSeconds_;
    Published<double> pasteSpeedMultiplier_;
    Published<bool> launchAtLogin_;
};

}
