/*
 * Keeps the settings as Published values, filled once at construction through SettingsReader and
 * written back to AppDefaults by the setters. A setter publishes first and then stores through
 * save() or saveData(), which also end the state in which defaults stand in for something
 * unreadable and, when they do, ask for the history to be trimmed. Most bounded numbers are
 * published as given and again as bounded, and only the bounded one is stored. The keys and text
 * forms used by the setters must match those the constructor reads.
 */
#include "app/shell/SettingsStore.h"
#include "app/defaults/AppDefaults.h"
#include "app/shell/SettingsReader.h"
#include "core/hotkeys/HotkeyPolicy.h"
#include "core/popup/PopupAutoClose.h"
#include "platform/session/LoginItem.h"
#include "platform/files/SystemLog.h"

#include <algorithm>
#include <cmath>

namespace morvel {

using nlohmann::json;

namespace {

std::string key(const char* name) { return SettingsReader::key(name); }

// An absent or unreadable list comes out empty, just as a stored empty one does.
QStringList toStringList(const std::optional<std::vector<std::string>>& stored)
{
    QStringList list;
    for (const std::string& item : stored.value_or(std::vector<std::string>{}))
        list << QString::fromStdString(item);
    return list;
}

SettingsStore::StringSet readStringSet(SettingsReader& read, const char* name)
{
    const QStringList list = toStringList(read.strings(name));
    return {list.begin(), list.end()};
}

SettingsStore::ScreenNames readScreenNames(SettingsReader& read)
{
    SettingsStore::ScreenNames names;
    if (const auto stored = read.dictionary("knownScreens")) {
        // get<std::string>() throws on anything but a text; the dictionary reading has already
        // refused objects with other values.
        for (const auto& [id, name] : stored->items())
            names[QString::fromStdString(id)] = QString::fromStdString(name.get<std::string>());
    }
    return names;
}

CuttingBoardMat readMat(SettingsReader& read)
{
    return read.decoded(
        "cuttingBoardMat", [](const QByteArray& bytes) { return CuttingBoardMat::fromJson(bytes.toStdString()); },
        CuttingBoardMat::standard);
}

// The stored combinations laid over the default ones.
HotkeyCombo::Map readHotkeys(SettingsReader& read)
{
    HotkeyCombo::Map map = HotkeyPolicy::defaults();
    const auto decoded = read.decoded(
        "hotkeys",
        [](const QByteArray& bytes) -> std::optional<HotkeyCombo::Map> {
            return HotkeyCombo::decodeMap(bytes.toStdString());
        },
        HotkeyCombo::Map{});
    // Actions missing from the stored map keep their default combination. A stored map with one
    // action changes that one entry, and an unreadable map decodes to an empty one and changes
    // none.
    for (const auto& [action, combo] : decoded)
        map[action] = combo;
    return map;
}

// The ranges of the stored numbers. A history limit below 1 would trim every clip at launch, and 0
// is what an unset number reads as: both read as the default. Sizes are positive, waits are not
// negative, the jot panel's place is a fraction of the screen; the delay and the paste speed that
// are clamped when read take any number.
bool positive(double value) { return value > 0; }
bool notNegative(double value) { return value >= 0; }
bool fraction(double value) { return value >= 0 && value <= 1; }
bool atLeastOne(double value) { return value >= 1; }
bool anyNumber(double) { return true; }

// NaN fails both comparisons and comes back unchanged, so callers must stop it first: the reader
// refuses it, and the setters test for it themselves.
double clamped(double value, double low, double high)
{
    if (value <= low)
        return low;
    if (value > high)
        return high;
    return value;
}

std::set<ClipCategory> readJotCategories(SettingsReader& read)
{
    // Only an absent or unreadable list gives the default pair. A stored empty list stays an empty
    // set, so turning every category off survives a restart. Texts that name no known category are
    // dropped without being noted.
    const auto stored = read.strings("jotCategories");
    if (!stored)
        return {ClipCategory::image, ClipCategory::link};
    std::set<ClipCategory> categories;
    for (const std::string& raw : *stored)
        if (auto category = ClipCategories::fromString(raw))
            categories.insert(*category);
    return categories;
}

QPointF readJotCustomFraction(SettingsReader& read)
{
    // Each coordinate falls back alone: with an unreadable x and a stored y of 0.2 the point is
    // (0.5, 0.2).
    const double x = read.number("jotCustomX", 0.5, fraction);
    return {x, read.number("jotCustomY", 1.0, fraction)};
}

std::optional<SyncScope> syncScopeNamed(std::string_view raw) { return SyncScopes::fromString(raw); }

bool isHistorySetting(std::string_view name) { return name == "historyLimit" || name == "historyUnlimited"; }

json stringArray(const SettingsStore::StringSet& set)
{
    json array = json::array();
    for (const QString& item : set)  // std::set iterates in ascending order
        array.push_back(item.toStdString());
    return array;
}

}

// The temporary reader lives until the delegated constructor has finished, so the initializers
// share it and its list of unreadable names is complete when the body copies it.
SettingsStore::SettingsStore(AppDefaults& defaults, LoginItem& loginItem, SettingsHooks hooks)
    : SettingsStore(defaults, loginItem, std::move(hooks), SettingsReader(defaults))
{
}

// Each setting read once, in the order they are declared; `read` notes the unreadable ones.
SettingsStore::SettingsStore(AppDefaults& defaults, LoginItem& loginItem, SettingsHooks hooks, SettingsReader&& read)
    : defaults_(defaults)
    , loginItem_(loginItem)
    , hooks_(std::move(hooks))
    , historyLimit_(read.integer("historyLimit", 50, atLeastOne))
    , historyUnlimited_(read.boolean("historyUnlimited", false))
    , syncEnabled_(read.boolean("syncEnabled", false))
    , syncScope_(read.choice("syncScope", syncScopeNamed, SyncScope::pinboardsOnly))
    , syncSensitive_(read.boolean("syncSensitive", false))
    , browserExtensionEnabled_(read.strictBoolean("browserExtension", true))
    , excludedApps_(toStringList(read.strings("excludedApps")))
    , aiIntelligenceEnabled_(read.boolean("aiIntelligenceEnabled", true))
    , customTaggingEnabled_(read.boolean("customTaggingEnabled", false))
    , linkPreviewsEnabled_(read.boolean("linkPreviewsEnabled", true))
    , automaticUpdateChecks_(read.boolean("automaticUpdateChecks", true))
    , spotlightIndexingEnabled_(read.boolean("spotlightIndexing", false))
    , blockSensitiveClips_(read.boolean("blockSensitiveClips", true))
    , captureEnabled_(read.boolean("captureEnabled", true))
    , skin_(read.choice("skin", Skins::fromString, Skin::glass))
    , cuttingBoardMat_(readMat(read))
    , hotkeys_(readHotkeys(read))
    , notchHoverEnabled_(read.boolean("notchHoverEnabled", true))
    , notchHoverWidth_(read.number("notchHoverWidth", 220, positive))
    , notchHoverHeight_(read.number("notchHoverHeight", 24, positive))
    , notchHoverDelay_(read.number("notchHoverDelay", 0.35, notNegative))
    , notchPlacement_(read.choice("notchPlacement", zonePlacementFromString, ZonePlacement::middle))
    , hoverScreenChoice_(read.choice("hoverScreens", hoverScreenChoiceFromString, HoverScreenChoice::every))
    , hoverScreenIDs_(readStringSet(read, "hoverScreenIDs"))
    , knownScreenNames_(readScreenNames(read))
    , knownNotchScreenIDs_(readStringSet(read, "knownNotchScreens"))
    , notchAppsOffered_(readStringSet(read, "notchAppsOffered"))
    , reminderCardsEnabled_(read.strictBoolean("reminderCards", true))
    , tipsEnabled_(read.strictBoolean("tipsEnabled", true))
    , autoCloseWhenPointerLeaves_(read.boolean("autoCloseOnPointerLeave", false))
    , autoCloseDelay_(
          clamped(read.number("autoCloseDelay", 1.5, anyNumber), PopupAutoClose::minDelay, PopupAutoClose::maxDelay))
    , jotEnabled_(read.boolean("jotEnabled", false))
    , jotCategories_(readJotCategories(read))
    , jotCorner_(read.choice("jotCorner", jotCornerFromString, JotCorner::topCenter))
    , jotCustomFraction_(readJotCustomFraction(read))
    , jotHoldSeconds_(read.number("jotHoldSeconds", 5.0, positive))
    , pasteSpeedMultiplier_(clamped(read.number("pasteSpeedMultiplier", 1.0, anyNumber), 0.5, 3.0))
    , launchAtLogin_(loginItem.isEnabled())
{
    // One unreadable history setting of the two is enough to set historyUnreadable_, since the
    // limit in force depends on both.
    unreadable_ = read.unreadable();
    historyUnreadable_ = std::any_of(unreadable_.begin(), unreadable_.end(), isHistorySetting);
}

// Returns the names not told before and remembers the whole current list in the defaults. With
// "skin" told and "skin" and "hotkeys" now unreadable, it returns "hotkeys" and stores both; the
// next call returns nothing.
std::vector<std::string> SettingsStore::unreadableSettingsToTell()
{
    const std::vector<std::string> told = defaults_.stringList(unreadableToldKey).value_or(std::vector<std::string>{});
    std::vector<std::string> toTell;
    for (const std::string& name : unreadable_)
        if (std::find(told.begin(), told.end(), name) == told.end())
            toTell.push_back(name);
    // A setting that reads again is forgotten, so that a new unreadable value is told again.
    if (!toTell.empty() || told.size() != unreadable_.size()) {
        // With nothing new to tell, the unreadable names are all among the told ones, so a
        // different size means some of them read again. Told "skin" and "hotkeys" with only "skin"
        // still unreadable gives sizes 2 and 1, and the list is stored anew as "skin" alone.
        if (unreadable_.empty())
            defaults_.remove(unreadableToldKey);
        else
            defaults_.set(unreadableToldKey, unreadable_);
    }
    return toTell;
}

// False while a default stands in for an unreadable history setting or for the whole file. A limit
// that is merely absent does not count as unreadable, so the plain default passes as the user's.
bool SettingsStore::historyLimitIsUsers() const { return !historyUnreadable_ && !defaults_.standingInFor(); }

// Writes the values now in force over the unreadable history entries; a readable one of the pair
// is left alone. It calls defaults_.set() directly because save() would come back here through
// endsStandIn(). Setters publish before saving, so for a history setting being changed this
// already writes the new value. Returns true once at most, as the flag is cleared first.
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
    // The two results are taken separately before they are combined: a `||` over the calls would
    // skip the second whenever the first returned true.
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
    // Publishing comes first so that get() already gives the new value if save() calls the
    // trimming hook. An unchanged value is published and saved again.
    property.publish(value);
    save(name, value);
}

// A width of 900 with bounds 120 and 800 is published as 900, then the inner call publishes and
// saves 800. The inner value is already in bounds, so the recursion ends there. The passing 900
// matters to a subscriber that removes duplicates: if 800 was the value before, it still gets 800
// again and can correct what it shows.
void SettingsStore::setClampedDouble(Published<double>& property, const char* name, double value, double low,
                                     double high)
{
    // NaN is dropped before anything is published. It never equals itself, so the comparison below
    // would recurse without end.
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
    // A limit of 10 becomes 25 and 5000 becomes 1000, each published raw and then bounded. The
    // start-up read asks only for 1 or more, so a stored 10 stays in force until the limit is next
    // set.
    const long long bounded = value <= 25 ? 25 : (value > 1000 ? 1000 : value);
    if (bounded != value) {
        setHistoryLimit(bounded);
        return;
    }
    save("historyLimit", value);
    // Reached only by the call whose value is in bounds, since the outer call returns above; the
    // hook therefore sees the bounded limit, already stored.
    if (hooks_.enforceHistoryLimit)
        hooks_.enforceHistoryLimit();
}

void SettingsStore::setHistoryUnlimited(bool value)
{
    setBool(historyUnlimited_, "historyUnlimited", value);
    // Called for both values, so it is up to the hook to find that there is nothing to trim when
    // the history is unlimited.
    if (hooks_.enforceHistoryLimit)
        hooks_.enforceHistoryLimit();
}

void SettingsStore::setSyncEnabled(bool value) { setBool(syncEnabled_, "syncEnabled", value); }

void SettingsStore::setSyncScope(SyncScope value)
{
    syncScope_.publish(value);
    // The text form is what syncScopeNamed() reads back at the next start; changing it would make
    // scopes already stored unreadable.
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
    // The array keeps the caller's order and any duplicates, unlike the settings held as sets.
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
    // Must be read before publish(), after which get() gives the new value. Setting the same value
    // again still reaches subscribers but neither writes nor starts another indexing or purge.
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
    // A mat with no JSON form is published but not written, so it lasts for this run and the
    // stored one returns at the next start.
    if (const auto text = value.toJson())
        saveData("cuttingBoardMat", QByteArray::fromStdString(*text));
}

void SettingsStore::setHotkeys(const HotkeyCombo::Map& value)
{
    hotkeys_.publish(value);
    // The whole map is handed over for storing, not just what differs from the defaults;
    // readHotkeys() lays it over the defaults again.
    saveData("hotkeys", QByteArray::fromStdString(HotkeyCombo::encodeMap(value)));
}

void SettingsStore::setNotchHoverEnabled(bool value) { setBool(notchHoverEnabled_, "notchHoverEnabled", value); }

// The bounds apply to values set here. The start-up read accepts any positive width, so a stored
// 50 is used as it is until the width is next set; the height, the hover delay and the jot hold
// time are likewise held to looser limits when read.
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
    // The same bounds are applied when the setting is read, so a stored delay beyond maxDelay
    // starts as maxDelay and is not noted as unreadable.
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

// Callers must pass fractions from 0 to 1. The point is stored as given, in two keys, and the
// start-up read gives a coordinate outside that range its default.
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
    // Unlike setClampedDouble(), a value that is not finite resets the speed: NaN and infinity
    // both become 1.0, not the nearer bound, while 5 becomes 3.0. The inner call then gets a
    // finite value in bounds and saves it.
    const double bounded = std::isfinite(value) ? clamped(value, 0.5, 3.0) : 1.0;
    if (bounded != value) {  // also true for NaN
        setPasteSpeedMultiplier(bounded);
        return;
    }
    save("pasteSpeedMultiplier", value);
}

// The constructor takes this setting from the login item's own state, not from the stored key. A
// failed change is only logged: the published value stays as asked for, and the next start shows
// what the login item reports.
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
