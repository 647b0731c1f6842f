#include "app/shell/SettingsStore.h"
#include "app/defaults/AppDefaults.h"
#include "core/hotkeys/HotkeyPolicy.h"
#include "core/popup/PopupAutoClose.h"
#include "platform/LoginItem.h"
#include "platform/SystemLog.h"

#include <algorithm>
#include <cmath>

namespace morvel {

using nlohmann::json;

namespace {

std::string key(const char* name) { return std::string("morvel.settings.") + name; }

// The stored raw value read by `parse`; a missing, non-string or unknown one gives the fallback.
template <class E, class Parse>
E readEnum(const AppDefaults& defaults, const char* name, Parse parse, E fallback)
{
    const auto raw = defaults.string(key(name));
    const std::optional<E> value = raw ? parse(*raw) : std::nullopt;
    return value.value_or(fallback);
}

QStringList readStringList(const AppDefaults& defaults, const char* name)
{
    QStringList list;
    for (const std::string& item : defaults.stringList(key(name)).value_or(std::vector<std::string>{}))
        list << QString::fromStdString(item);
    return list;
}

SettingsStore::StringSet readStringSet(const AppDefaults& defaults, const char* name)
{
    const QStringList list = readStringList(defaults, name);
    return {list.begin(), list.end()};
}

SettingsStore::ScreenNames readScreenNames(const AppDefaults& defaults)
{
    const auto stored = defaults.object(key("knownScreens"));
    SettingsStore::ScreenNames names;
    if (!stored)
        return names;
    for (const auto& [id, name] : stored->items()) {
        if (!name.is_string())
            return {};
        names[QString::fromStdString(id)] = QString::fromStdString(name.get<std::string>());
    }
    return names;
}

CuttingBoardMat readMat(const AppDefaults& defaults)
{
    const auto bytes = defaults.data(key("cuttingBoardMat"));
    const auto mat = bytes ? CuttingBoardMat::fromJson(bytes->toStdString()) : std::nullopt;
    return mat.value_or(CuttingBoardMat::standard);
}

HotkeyCombo::Map readHotkeys(const AppDefaults& defaults)
{
    HotkeyCombo::Map map = HotkeyPolicy::defaults();
    const auto bytes = defaults.data(key("hotkeys"));
    const auto decoded = bytes ? HotkeyCombo::decodeMap(bytes->toStdString()) : std::nullopt;
    if (decoded) {
        for (const auto& [action, combo] : *decoded)
            map[action] = combo;
    }
    return map;
}

// A stored limit below 1 would trim every clip at launch; it reads as the default, as 0 does.
long long readHistoryLimit(const AppDefaults& defaults)
{
    const long long stored = defaults.integer(key("historyLimit"));
    return stored < 1 ? 50 : stored;
}

double readNonZeroDouble(const AppDefaults& defaults, const char* name, double fallback)
{
    const double stored = defaults.doubleValue(key(name));
    return stored == 0 ? fallback : stored;
}

double readPresentDouble(const AppDefaults& defaults, const char* name, double fallback)
{
    return defaults.contains(key(name)) ? defaults.doubleValue(key(name)) : fallback;
}

double clamped(double value, double low, double high)
{
    if (value <= low)
        return low;
    if (value > high)
        return high;
    return value;
}

std::set<ClipCategory> readJotCategories(const AppDefaults& defaults)
{
    const auto stored = defaults.stringList(key("jotCategories"));
    if (!stored)
        return {ClipCategory::image, ClipCategory::link};
    std::set<ClipCategory> categories;
    for (const std::string& raw : *stored)
        if (auto category = ClipCategories::fromString(raw))
            categories.insert(*category);
    return categories;
}

double readPasteSpeed(const AppDefaults& defaults)
{
    if (!defaults.contains(key("pasteSpeedMultiplier")))
        return 1.0;
    const double stored = defaults.doubleValue(key("pasteSpeedMultiplier"));
    return std::isfinite(stored) ? clamped(stored, 0.5, 3.0) : 1.0;
}

bool strictElseTrue(const AppDefaults& defaults, const char* name)
{
    return defaults.strictBool(key(name)).value_or(true);
}

// What each stored setting should be; launchAtLogin is never read from its key.
using Reading = AppDefaults::Reading;
constexpr std::pair<const char*, Reading> kReadings[] = {
    {"historyLimit", Reading::number},
    {"historyUnlimited", Reading::boolean},
    {"syncEnabled", Reading::boolean},
    {"syncScope", Reading::string},
    {"syncSensitive", Reading::boolean},
    {"browserExtension", Reading::strictBoolean},
    {"excludedApps", Reading::stringList},
    {"aiIntelligenceEnabled", Reading::boolean},
    {"customTaggingEnabled", Reading::boolean},
    {"linkPreviewsEnabled", Reading::boolean},
    {"automaticUpdateChecks", Reading::boolean},
    {"spotlightIndexing", Reading::boolean},
    {"blockSensitiveClips", Reading::boolean},
    {"captureEnabled", Reading::boolean},
    {"skin", Reading::string},
    {"cuttingBoardMat", Reading::data},
    {"hotkeys", Reading::data},
    {"notchHoverEnabled", Reading::boolean},
    {"notchHoverWidth", Reading::number},
    {"notchHoverHeight", Reading::number},
    {"notchHoverDelay", Reading::number},
    {"notchPlacement", Reading::string},
    {"hoverScreens", Reading::string},
    {"hoverScreenIDs", Reading::stringList},
    {"knownScreens", Reading::stringDictionary},
    {"knownNotchScreens", Reading::stringList},
    {"notchAppsOffered", Reading::stringList},
    {"reminderCards", Reading::strictBoolean},
    {"tipsEnabled", Reading::strictBoolean},
    {"autoCloseOnPointerLeave", Reading::boolean},
    {"autoCloseDelay", Reading::number},
    {"jotEnabled", Reading::boolean},
    {"jotCategories", Reading::stringList},
    {"jotCorner", Reading::string},
    {"jotCustomX", Reading::number},
    {"jotCustomY", Reading::number},
    {"jotHoldSeconds", Reading::number},
    {"pasteSpeedMultiplier", Reading::number},
};

bool isHistorySetting(std::string_view name) { return name == "historyLimit" || name == "historyUnlimited"; }

json stringArray(const SettingsStore::StringSet& set)
{
    json array = json::array();
    for (const QString& item : set)  // std::set iterates in ascending order
        array.push_back(item.toStdString());
    return array;
}

}

SettingsStore::SettingsStore(AppDefaults& defaults, LoginItem& loginItem, SettingsHooks hooks)
    : defaults_(defaults)
    , loginItem_(loginItem)
    , hooks_(std::move(hooks))
    , historyLimit_(readHistoryLimit(defaults))
    , historyUnlimited_(defaults.boolValue(key("historyUnlimited")))
    , syncEnabled_(defaults.boolValue(key("syncEnabled")))
    , syncScope_(defaults.string(key("syncScope")) == "everything" ? SyncScope::everything : SyncScope::pinboardsOnly)
    , syncSensitive_(defaults.boolValue(key("syncSensitive")))
    , browserExtensionEnabled_(strictElseTrue(defaults, "browserExtension"))
    , excludedApps_(readStringList(defaults, "excludedApps"))
    , aiIntelligenceEnabled_(defaults.boolPresentElseTrue(key("aiIntelligenceEnabled")))
    , customTaggingEnabled_(defaults.boolValue(key("customTaggingEnabled")))
    , linkPreviewsEnabled_(defaults.boolPresentElseTrue(key("linkPreviewsEnabled")))
    , automaticUpdateChecks_(defaults.boolPresentElseTrue(key("automaticUpdateChecks")))
    , spotlightIndexingEnabled_(defaults.boolValue(key("spotlightIndexing")))
    , blockSensitiveClips_(defaults.boolPresentElseTrue(key("blockSensitiveClips")))
    , captureEnabled_(defaults.boolPresentElseTrue(key("captureEnabled")))
    , skin_(readEnum(defaults, "skin", Skins::fromString, Skin::glass))
    , cuttingBoardMat_(readMat(defaults))
    , hotkeys_(readHotkeys(defaults))
    , notchHoverEnabled_(defaults.boolPresentElseTrue(key("notchHoverEnabled")))
    , notchHoverWidth_(readNonZeroDouble(defaults, "notchHoverWidth", 220))
    , notchHoverHeight_(readNonZeroDouble(defaults, "notchHoverHeight", 24))
    , notchHoverDelay_(readPresentDouble(defaults, "notchHoverDelay", 0.35))
    , notchPlacement_(readEnum(defaults, "notchPlacement", zonePlacementFromString, ZonePlacement::middle))
    , hoverScreenChoice_(readEnum(defaults, "hoverScreens", hoverScreenChoiceFromString, HoverScreenChoice::every))
    , hoverScreenIDs_(readStringSet(defaults, "hoverScreenIDs"))
    , knownScreenNames_(readScreenNames(defaults))
    , knownNotchScreenIDs_(readStringSet(defaults, "knownNotchScreens"))
    , notchAppsOffered_(readStringSet(defaults, "notchAppsOffered"))
    , reminderCardsEnabled_(strictElseTrue(defaults, "reminderCards"))
    , tipsEnabled_(strictElseTrue(defaults, "tipsEnabled"))
    , autoCloseWhenPointerLeaves_(defaults.boolValue(key("autoCloseOnPointerLeave")))
    , autoCloseDelay_(clamped(readPresentDouble(defaults, "autoCloseDelay", 1.5), PopupAutoClose::minDelay,
                              PopupAutoClose::maxDelay))
    , jotEnabled_(defaults.boolValue(key("jotEnabled")))
    , jotCategories_(readJotCategories(defaults))
    , jotCorner_(readEnum(defaults, "jotCorner", jotCornerFromString, JotCorner::topCenter))
    , jotCustomFraction_(
          QPointF(readPresentDouble(defaults, "jotCustomX", 0.5), readPresentDouble(defaults, "jotCustomY", 1.0)))
    , jotHoldSeconds_(readPresentDouble(defaults, "jotHoldSeconds", 5.0))
    , pasteSpeedMultiplier_(readPasteSpeed(defaults))
    , launchAtLogin_(loginItem.isEnabled())
{
    for (const auto& [name, reading] : kReadings) {
        if (defaults.readable(key(name), reading))
            continue;
        unreadable_.push_back(name);
        historyUnreadable_ = historyUnreadable_ || isHistorySetting(name);
    }
}

std::vector<std::string> SettingsStore::unreadableSettingsToTell()
{
    const std::vector<std::string> told = defaults_.stringList(unreadableToldKey).value_or(std::vector<std::string>{});
    std::vector<std::string> toTell;
    for (const std::string& name : unreadable_)
        if (std::find(told.begin(), told.end(), name) == told.end())
            toTell.push_back(name);
    // A setting that reads again is forgotten, so that a new unreadable value is told again.
    if (!toTell.empty() || told.size() != unreadable_.size()) {
        if (unreadable_.empty())
            defaults_.remove(unreadableToldKey);
        else
            defaults_.set(unreadableToldKey, unreadable_);
    }
    return toTell;
}

bool SettingsStore::historyLimitIsUsers() const { return !historyUnreadable_ && !defaults_.standingInFor(); }

bool SettingsStore::adoptHistorySettings()
{
    if (!historyUnreadable_)
        return false;
    historyUnreadable_ = false;
    for (const std::string& name : unreadable_) {
        if (name == "historyLimit")
            defaults_.set(key("historyLimit"), historyLimit_.get());
        else if (name == "historyUnlimited")
            defaults_.set(key("historyUnlimited"), historyUnlimited_.get());
    }
    return true;
}

// Saving a setting the user chose ends defaults standing in for an unreadable file or stored history
// setting, and trimming goes ahead; what the program keeps track of itself (screens and offers
// seen) does not.
bool SettingsStore::endsStandIn(const char* name)
{
    static const std::set<std::string_view> bookkeeping = {"knownScreens", "knownNotchScreens", "notchAppsOffered"};
    if (bookkeeping.contains(name))
        return false;
    const bool fileStoodIn = defaults_.endStandIn();
    const bool valuesStoodIn = adoptHistorySettings();
    return fileStoodIn || valuesStoodIn;
}

void SettingsStore::save(const char* name, json value)
{
    const bool endedStandIn = endsStandIn(name);
    defaults_.set(key(name), std::move(value));
    if (endedStandIn && hooks_.enforceHistoryLimit)
        hooks_.enforceHistoryLimit();
}

void SettingsStore::saveData(const char* name, const QByteArray& bytes)
{
    const bool endedStandIn = endsStandIn(name);
    defaults_.setData(key(name), bytes);
    if (endedStandIn && hooks_.enforceHistoryLimit)
        hooks_.enforceHistoryLimit();
}

void SettingsStore::setBool(Published<bool>& property, const char* name, bool value)
{
    property.publish(value);
    save(name, value);
}

void SettingsStore::setClampedDouble(Published<double>& property, const char* name, double value, double low,
                                     double high)
{
    if (std::isnan(value))
        return;
    property.publish(value);
    const double bounded = clamped(value, low, high);
    if (bounded != value) {
        setClampedDouble(property, name, bounded, low, high);
        return;
    }
    save(name, value);
}

void SettingsStore::setStringSet(Published<StringSet>& property, const char* name, const StringSet& value)
{
    property.publish(value);
    save(name, stringArray(value));
}

void SettingsStore::setHistoryLimit(long long value)
{
    historyLimit_.publish(value);
    const long long bounded = value <= 25 ? 25 : (value > 1000 ? 1000 : value);
    if (bounded != value) {
        setHistoryLimit(bounded);
        return;
    }
    save("historyLimit", value);
    if (hooks_.enforceHistoryLimit)
        hooks_.enforceHistoryLimit();
}

void SettingsStore::setHistoryUnlimited(bool value)
{
    setBool(historyUnlimited_, "historyUnlimited", value);
    if (hooks_.enforceHistoryLimit)
        hooks_.enforceHistoryLimit();
}

void SettingsStore::setSyncEnabled(bool value) { setBool(syncEnabled_, "syncEnabled", value); }

void SettingsStore::setSyncScope(SyncScope value)
{
    syncScope_.publish(value);
    save("syncScope", SyncScopes::toString(value));
}

void SettingsStore::setSyncSensitive(bool value) { setBool(syncSensitive_, "syncSensitive", value); }

void SettingsStore::setBrowserExtensionEnabled(bool value)
{
    setBool(browserExtensionEnabled_, "browserExtension", value);
}

void SettingsStore::setExcludedApps(const QStringList& value)
{
    excludedApps_.publish(value);
    json array = json::array();
    for (const QString& name : value)
        array.push_back(name.toStdString());
    save("excludedApps", array);
}

void SettingsStore::setAiIntelligenceEnabled(bool value)
{
    setBool(aiIntelligenceEnabled_, "aiIntelligenceEnabled", value);
}

void SettingsStore::setCustomTaggingEnabled(bool value)
{
    setBool(customTaggingEnabled_, "customTaggingEnabled", value);
}

void SettingsStore::setLinkPreviewsEnabled(bool value) { setBool(linkPreviewsEnabled_, "linkPreviewsEnabled", value); }

void SettingsStore::setAutomaticUpdateChecks(bool value)
{
    setBool(automaticUpdateChecks_, "automaticUpdateChecks", value);
}

void SettingsStore::setSpotlightIndexingEnabled(bool value)
{
    const bool before = spotlightIndexingEnabled_.get();
    spotlightIndexingEnabled_.publish(value);
    if (value == before)
        return;
    save("spotlightIndexing", value);
    const auto& hook = value ? hooks_.indexAllClips : hooks_.purgeClipIndex;
    if (hook)
        hook();
}

void SettingsStore::setBlockSensitiveClips(bool value) { setBool(blockSensitiveClips_, "blockSensitiveClips", value); }

void SettingsStore::setCaptureEnabled(bool value) { setBool(captureEnabled_, "captureEnabled", value); }

void SettingsStore::setSkin(Skin value)
{
    skin_.publish(value);
    save("skin", Skins::toString(value));
}

void SettingsStore::setCuttingBoardMat(const CuttingBoardMat& value)
{
    cuttingBoardMat_.publish(value);
    if (const auto text = value.toJson())
        saveData("cuttingBoardMat", QByteArray::fromStdString(*text));
}

void SettingsStore::setHotkeys(const HotkeyCombo::Map& value)
{
    hotkeys_.publish(value);
    saveData("hotkeys", QByteArray::fromStdString(HotkeyCombo::encodeMap(value)));
}

void SettingsStore::setNotchHoverEnabled(bool value) { setBool(notchHoverEnabled_, "notchHoverEnabled", value); }

void SettingsStore::setNotchHoverWidth(double value)
{
    setClampedDouble(notchHoverWidth_, "notchHoverWidth", value, 120, 800);
}

void SettingsStore::setNotchHoverHeight(double value)
{
    setClampedDouble(notchHoverHeight_, "notchHoverHeight", value, 20, 120);
}

void SettingsStore::setNotchHoverDelay(double value)
{
    setClampedDouble(notchHoverDelay_, "notchHoverDelay", value, 0, 1);
}

void SettingsStore::setNotchPlacement(ZonePlacement value)
{
    notchPlacement_.publish(value);
    save("notchPlacement", toString(value));
}

void SettingsStore::setHoverScreenChoice(HoverScreenChoice value)
{
    hoverScreenChoice_.publish(value);
    save("hoverScreens", toString(value));
}

void SettingsStore::setHoverScreenIDs(const StringSet& value)
{
    setStringSet(hoverScreenIDs_, "hoverScreenIDs", value);
}

void SettingsStore::setKnownScreenNames(const ScreenNames& value)
{
    knownScreenNames_.publish(value);
    json object = json::object();
    for (const auto& [id, name] : value)
        object[id.toStdString()] = name.toStdString();
    save("knownScreens", object);
}

void SettingsStore::setKnownNotchScreenIDs(const StringSet& value)
{
    setStringSet(knownNotchScreenIDs_, "knownNotchScreens", value);
}

void SettingsStore::setNotchAppsOffered(const StringSet& value)
{
    setStringSet(notchAppsOffered_, "notchAppsOffered", value);
}

void SettingsStore::setReminderCardsEnabled(bool value) { setBool(reminderCardsEnabled_, "reminderCards", value); }

void SettingsStore::setTipsEnabled(bool value) { setBool(tipsEnabled_, "tipsEnabled", value); }

void SettingsStore::setAutoCloseWhenPointerLeaves(bool value)
{
    setBool(autoCloseWhenPointerLeaves_, "autoCloseOnPointerLeave", value);
}

void SettingsStore::setAutoCloseDelay(double value)
{
    setClampedDouble(autoCloseDelay_, "autoCloseDelay", value, PopupAutoClose::minDelay, PopupAutoClose::maxDelay);
}

void SettingsStore::setJotEnabled(bool value) { setBool(jotEnabled_, "jotEnabled", value); }

void SettingsStore::setJotCategories(const std::set<ClipCategory>& value)
{
    jotCategories_.publish(value);
    json array = json::array();
    for (ClipCategory category : value)  // declaration order, so the file stays stable
        array.push_back(ClipCategories::toString(category));
    save("jotCategories", array);
}

void SettingsStore::setJotCorner(JotCorner value)
{
    jotCorner_.publish(value);
    save("jotCorner", toString(value));
}

void SettingsStore::setJotCustomFraction(QPointF value)
{
    jotCustomFraction_.publish(value);
    save("jotCustomX", value.x());
    save("jotCustomY", value.y());
}

void SettingsStore::setJotHoldSeconds(double value)
{
    setClampedDouble(jotHoldSeconds_, "jotHoldSeconds", value, 2, 20);
}

void SettingsStore::setPasteSpeedMultiplier(double value)
{
    pasteSpeedMultiplier_.publish(value);
    const double bounded = std::isfinite(value) ? clamped(value, 0.5, 3.0) : 1.0;
    if (bounded != value) {  // also true for NaN
        setPasteSpeedMultiplier(bounded);
        return;
    }
    save("pasteSpeedMultiplier", value);
}

void SettingsStore::setLaunchAtLogin(bool value)
{
    launchAtLogin_.publish(value);
    save("launchAtLogin", value);
    const QString failure = value ? loginItem_.registerItem() : loginItem_.unregisterItem();
    if (!failure.isEmpty()) {
        SystemLog::write(std::string("Morvel: launch-at-login ") + (value ? "register" : "unregister")
                         + " failed \u2014 " + failure.toStdString());
    }
}

}
