/*
 * Checks how SettingsStore reads, corrects, publishes and saves the user's settings. A test puts
 * JSON under the morvel.settings. prefix into a memory file, builds the store over it, and looks
 * at the properties, the written keys and the counted side effects. Reading and writing follow
 * different rules: a stored value may be taken as it is where the setter would clamp it, and one
 * that cannot be read gives way to the default and is reported. That report also decides whether
 * the history limit counts as the user's own, which must hold before anything is trimmed.
 */
#include "app/defaults/AppDefaults.h"
#include "app/shell/SettingsStore.h"
#include "core/hotkeys/HotkeyPolicy.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QCoreApplication>
#include <cmath>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using nlohmann::json;

// A store over the given stored defaults, with a record of its side effects.
struct Fixture {
    // The hooks are given by position: the first counts history trims, the second Spotlight
    // indexing and the third purging of the index. Swapping them would still compile, as all three
    // have the same form.
    explicit Fixture(json stored = json::object())
        : file(std::move(stored))
        , defaults(file, scheduler)
        , settings(defaults, loginItem, SettingsHooks{[this] { ++trims; }, [this] { ++indexed; }, [this] { ++purged; }})
    {
    }
    // Gives what was written under the key, or a JSON null if the key is absent, so a comparison
    // with an expected value fails cleanly instead of reading an empty optional.
    json written(const char* key) const
    {
        return defaults.value(std::string("morvel.settings.") + key).value_or(json());
    }

    // Members are constructed in the order of declaration: defaults needs file and scheduler, and
    // settings needs defaults and loginItem, so these four must stay above their users.
    MemoryDefaultsFile file;
    ManualScheduler scheduler;
    FakeLoginItem loginItem;
    AppDefaults defaults;
    SettingsStore settings;
    int trims = 0, indexed = 0, purged = 0;
};

// Builds the text that stands under "$data" for a binary default: the JSON is dumped and then
// encoded as Base64. The colour and hotkey settings are stored in this form.
QByteArray dataText(const json& value) { return QByteArray::fromStdString(value.dump()).toBase64(); }

TEST(SettingsStoreTest, FreshDefaults)
{
    Fixture f;
    const SettingsStore& s = f.settings;
    EXPECT_EQ(s.historyLimit().get(), 50);
    EXPECT_FALSE(s.historyUnlimited().get());
    EXPECT_FALSE(s.syncEnabled().get());
    EXPECT_EQ(s.syncScope().get(), SyncScope::pinboardsOnly);
    EXPECT_FALSE(s.syncSensitive().get());
    EXPECT_TRUE(s.browserExtensionEnabled().get());
    EXPECT_TRUE(s.excludedApps().get().isEmpty());
    EXPECT_TRUE(s.aiIntelligenceEnabled().get());
    EXPECT_FALSE(s.customTaggingEnabled().get());
    EXPECT_TRUE(s.linkPreviewsEnabled().get());
    EXPECT_FALSE(s.spotlightIndexingEnabled().get());
    EXPECT_TRUE(s.blockSensitiveClips().get());
    EXPECT_TRUE(s.captureEnabled().get());
    EXPECT_EQ(s.skin().get(), Skin::glass);
    EXPECT_EQ(s.cuttingBoardMat().get(), CuttingBoardMat::standard);
    EXPECT_EQ(s.hotkeys().get(), HotkeyPolicy::defaults());
    EXPECT_TRUE(s.notchHoverEnabled().get());
    EXPECT_EQ(s.notchHoverWidth().get(), 220);
    EXPECT_EQ(s.notchHoverHeight().get(), 24);
    EXPECT_EQ(s.notchHoverDelay().get(), 0.35);
    EXPECT_EQ(s.notchPlacement().get(), ZonePlacement::middle);
    EXPECT_EQ(s.hoverScreenChoice().get(), HoverScreenChoice::every);
    EXPECT_TRUE(s.hoverScreenIDs().get().empty());
    EXPECT_TRUE(s.knownScreenNames().get().empty());
    EXPECT_TRUE(s.knownNotchScreenIDs().get().empty());
    EXPECT_TRUE(s.notchAppsOffered().get().empty());
    EXPECT_TRUE(s.reminderCardsEnabled().get());
    EXPECT_TRUE(s.tipsEnabled().get());
    EXPECT_FALSE(s.autoCloseWhenPointerLeaves().get());
    EXPECT_EQ(s.autoCloseDelay().get(), 1.5);
    EXPECT_FALSE(s.jotEnabled().get());
    EXPECT_EQ(s.jotCategories().get(), (std::set<ClipCategory>{ClipCategory::image, ClipCategory::link}));
    EXPECT_EQ(s.jotCorner().get(), JotCorner::topCenter);
    EXPECT_EQ(s.jotCustomFraction().get(), QPointF(0.5, 1.0));
    EXPECT_EQ(s.jotHoldSeconds().get(), 5.0);
    EXPECT_EQ(s.pasteSpeedMultiplier().get(), 1.0);
    EXPECT_FALSE(s.launchAtLogin().get());
    EXPECT_EQ(f.file.saveCount, 0);
    // Lets any save that was put off until later fall due, so the second check also catches a
    // delayed write.
    f.scheduler.advance(10);
    EXPECT_EQ(f.file.saveCount, 0);  // the start-up read writes nothing back
}

TEST(SettingsStoreTest, StoredValuesAreReadByEachSettingsRule)
{
    // One stored key per row, and what its property reads; each of these values is readable.
    struct Case {
        // Written without the morvel.settings. prefix, which the loop below adds.
        const char* key;
        // Several rows hold values the setters would not keep. A stored history limit of 10 reads
        // as 10, while setHistoryLimit(10) ends at 25; likewise a stored hover width of 5 stays 5,
        // although the setter's lowest width is 120. Numbers may also be stored as text, and 250.5
        // loses its fraction.
        json stored;
        std::function<bool(const SettingsStore&)> reads;
    } cases[] = {
        {"historyLimit", 10, [](auto& s) { return s.historyLimit().get() == 10; }},
        {"historyLimit", 5000, [](auto& s) { return s.historyLimit().get() == 5000; }},
        {"historyLimit", "120", [](auto& s) { return s.historyLimit().get() == 120; }},
        {"historyLimit", 250.5, [](auto& s) { return s.historyLimit().get() == 250; }},
        {"syncScope", "everything", [](auto& s) { return s.syncScope().get() == SyncScope::everything; }},
        {"browserExtension", 0, [](auto& s) { return !s.browserExtensionEnabled().get(); }},
        {"captureEnabled", "no", [](auto& s) { return !s.captureEnabled().get(); }},
        {"captureEnabled", "yes", [](auto& s) { return s.captureEnabled().get(); }},
        {"captureEnabled", 0.0, [](auto& s) { return !s.captureEnabled().get(); }},
        {"blockSensitiveClips", " NO ", [](auto& s) { return !s.blockSensitiveClips().get(); }},
        {"reminderCards", false, [](auto& s) { return !s.reminderCardsEnabled().get(); }},
        {"historyUnlimited", "1", [](auto& s) { return s.historyUnlimited().get(); }},
        {"historyUnlimited", "YES", [](auto& s) { return s.historyUnlimited().get(); }},
        {"historyUnlimited", 2, [](auto& s) { return s.historyUnlimited().get(); }},  // non-zero is true
        {"excludedApps",
         {"Passwords", "Vault"},
         [](auto& s) {
             // The excluded apps are a list, so their order counts, unlike the sets of screens
             // below.
             return s.excludedApps().get() == QStringList{"Passwords", "Vault"};
         }},
        {"skin", "corkBoard", [](auto& s) { return s.skin().get() == Skin::corkBoard; }},
        {"notchHoverWidth", 5, [](auto& s) { return s.notchHoverWidth().get() == 5; }},
        {"notchHoverDelay", 0, [](auto& s) { return s.notchHoverDelay().get() == 0; }},
        {"notchPlacement", "bothSides", [](auto& s) { return s.notchPlacement().get() == ZonePlacement::bothSides; }},
        {"hoverScreens", "chosen", [](auto& s) { return s.hoverScreenChoice().get() == HoverScreenChoice::chosen; }},
        {"hoverScreenIDs",
         {"b", "a", "b"},
         [](auto& s) {
             // The stored b, a, b becomes a set of two, and the repeated entry does not make the
             // value unreadable.
             return s.hoverScreenIDs().get() == SettingsStore::StringSet{"a", "b"};
         }},
        {"knownScreens", {{"1", "Left"}}, [](auto& s) { return s.knownScreenNames().get().at("1") == "Left"; }},
        // Read clamped, as the rule says.
        {"autoCloseDelay", 0.1, [](auto& s) { return s.autoCloseDelay().get() == 0.25; }},
        {"autoCloseDelay", 9, [](auto& s) { return s.autoCloseDelay().get() == 4.0; }},
        {"pasteSpeedMultiplier", 9, [](auto& s) { return s.pasteSpeedMultiplier().get() == 3.0; }},
        {"pasteSpeedMultiplier", "0.1", [](auto& s) { return s.pasteSpeedMultiplier().get() == 0.5; }},
        {"jotCategories", json::array(), [](auto& s) { return s.jotCategories().get().empty(); }},
        {"jotCategories",
         {"image", "poster"},
         [](auto& s) { return s.jotCategories().get() == std::set{ClipCategory::image}; }},
        {"jotCorner", "custom", [](auto& s) { return s.jotCorner().get() == JotCorner::custom; }},
        {"jotCustomX", 0.0, [](auto& s) { return s.jotCustomFraction().get() == QPointF(0.0, 1.0); }},
        {"jotHoldSeconds", 60, [](auto& s) { return s.jotHoldSeconds().get() == 60; }},
        {"launchAtLogin", true, [](auto& s) { return !s.launchAtLogin().get(); }},  // only the login item counts
        {"launchAtLogin", "maybe", [](auto& s) { return !s.launchAtLogin().get(); }},
        {"cuttingBoardMat",
         {{"$data", dataText({{"red", 1}, {"green", 0}, {"blue", 0}, {"gridIntensity", 0.5}})}},
         [](auto& s) {
             return s.cuttingBoardMat().get() == CuttingBoardMat{1, 0, 0, 0.5};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored.dump());
        // A new store for each row, so that the row's key is the only one stored and every other
        // setting has its default.
        Fixture f(json{{std::string("morvel.settings.") + c.key, c.stored}});
        EXPECT_TRUE(c.reads(f.settings));
        // A value that was converted or clamped on reading still counts as readable, and so does
        // the launchAtLogin text "maybe", since that setting follows the login item.
        EXPECT_TRUE(f.settings.unreadableSettings().empty());
    }
}

// Every key the store reads, with values it cannot read: of the wrong type, out of the key's
// range, and null. Each reads as the key's default, truly (not as the platform's reading of it,
// which would take a list for "false"), and counts as unreadable.
TEST(SettingsStoreTest, AValueThatCannotBeReadUsesTheKeysDefault)
{
    using Reads = std::function<bool(const SettingsStore&)>;
    // Wraps the list as stored binary data, so the rows reach the check of the hotkeys themselves
    // and do not fail earlier for having the wrong outer form.
    const auto hotkeysData = [](const json& pairs) { return json{{"$data", dataText(pairs)}}; };
    struct Case {
        const char* key;
        // Each entry is tried in a store of its own. Some have the right outer type and fail
        // deeper down, such as a list of texts with a number in it or a colour that has only its
        // red part.
        std::vector<json> wrongType;
        // Nothing where every value of the type is in range: any number is a Boolean (non-zero
        // is true), any list of texts a list, and the two delays that are read clamped.
        std::optional<json> outOfRange;
        // Compares with the key's default. Where the default is true, this also shows that the bad
        // value was not simply taken as false.
        Reads usesDefault;
    } cases[] = {
        {"historyLimit", {json::array({1000}), true, "lots"}, -5, [](auto& s) { return s.historyLimit().get() == 50; }},
        {"historyUnlimited", {json::object(), "on"}, {}, [](auto& s) { return !s.historyUnlimited().get(); }},
        {"syncEnabled", {json::array({true})}, {}, [](auto& s) { return !s.syncEnabled().get(); }},
        {"syncScope", {1}, "Everything", [](auto& s) { return s.syncScope().get() == SyncScope::pinboardsOnly; }},
        {"syncSensitive", {json::object()}, {}, [](auto& s) { return !s.syncSensitive().get(); }},
        {"browserExtension", {"no"}, 2, [](auto& s) { return s.browserExtensionEnabled().get(); }},
        {"excludedApps",
         {json::array({"Vault", 3}), "Vault"},
         {},
         [](auto& s) { return s.excludedApps().get().isEmpty(); }},
        {"aiIntelligenceEnabled", {json::array()}, {}, [](auto& s) { return s.aiIntelligenceEnabled().get(); }},
        {"customTaggingEnabled", {"maybe"}, {}, [](auto& s) { return !s.customTaggingEnabled().get(); }},
        {"linkPreviewsEnabled", {json::object()}, {}, [](auto& s) { return s.linkPreviewsEnabled().get(); }},
        {"automaticUpdateChecks", {json::array({0})}, {}, [](auto& s) { return s.automaticUpdateChecks().get(); }},
        {"spotlightIndexing", {"sometimes"}, {}, [](auto& s) { return !s.spotlightIndexingEnabled().get(); }},
        {"blockSensitiveClips",
         {json::object(), "definitely"},
         {},
         [](auto& s) { return s.blockSensitiveClips().get(); }},
        {"captureEnabled", {json::array({1})}, {}, [](auto& s) { return s.captureEnabled().get(); }},
        {"skin", {3}, "purple", [](auto& s) { return s.skin().get() == Skin::glass; }},
        {"cuttingBoardMat",
         {"green", json{{"$data", dataText({{"red", 1}})}}},
         {},
         [](auto& s) { return s.cuttingBoardMat().get() == CuttingBoardMat::standard; }},
        {"hotkeys",
         {"openPopup", hotkeysData(json::array({"quickEdit"}))},
         hotkeysData(json::array({"quickEdit", {{"keyCode", 70000}, {"modifiers", 0}}})),
         [](auto& s) { return s.hotkeys().get() == HotkeyPolicy::defaults(); }},
        {"notchHoverEnabled", {json::array({true})}, {}, [](auto& s) { return s.notchHoverEnabled().get(); }},
        {"notchHoverWidth", {"wide"}, -10, [](auto& s) { return s.notchHoverWidth().get() == 220; }},
        {"notchHoverHeight", {json::object()}, 0, [](auto& s) { return s.notchHoverHeight().get() == 24; }},
        {"notchHoverDelay", {"soon"}, -1, [](auto& s) { return s.notchHoverDelay().get() == 0.35; }},
        {"notchPlacement", {2}, "top", [](auto& s) { return s.notchPlacement().get() == ZonePlacement::middle; }},
        {"hoverScreens",
         {true},
         "all",
         [](auto& s) { return s.hoverScreenChoice().get() == HoverScreenChoice::every; }},
        {"hoverScreenIDs", {"DELL"}, {}, [](auto& s) { return s.hoverScreenIDs().get().empty(); }},
        {"knownScreens",
         {json{{"1", "Left"}, {"2", 7}}, json::array({"Left"})},
         {},
         [](auto& s) { return s.knownScreenNames().get().empty(); }},
        {"knownNotchScreens", {json::array({1})}, {}, [](auto& s) { return s.knownNotchScreenIDs().get().empty(); }},
        {"notchAppsOffered", {json::object()}, {}, [](auto& s) { return s.notchAppsOffered().get().empty(); }},
        {"reminderCards", {"false"}, 2, [](auto& s) { return s.reminderCardsEnabled().get(); }},
        {"tipsEnabled", {"no"}, -1, [](auto& s) { return s.tipsEnabled().get(); }},
        {"autoCloseOnPointerLeave",
         {json::object()},
         {},
         [](auto& s) { return !s.autoCloseWhenPointerLeaves().get(); }},
        {"autoCloseDelay", {"long"}, {}, [](auto& s) { return s.autoCloseDelay().get() == 1.5; }},
        {"jotEnabled", {json::array({true})}, {}, [](auto& s) { return !s.jotEnabled().get(); }},
        {"jotCategories",
         {"image", json::array({"image", 3})},
         {},
         [](auto& s) {
             // The whole list is dropped for one bad entry of the wrong type, so the default pair
             // comes back. An unknown name is treated otherwise: the test above reads "image",
             // "poster" as just image.
             return s.jotCategories().get() == std::set{ClipCategory::image, ClipCategory::link};
         }},
        {"jotCorner", {0}, "middle", [](auto& s) { return s.jotCorner().get() == JotCorner::topCenter; }},
        {"jotCustomX", {"left"}, -3, [](auto& s) { return s.jotCustomFraction().get() == QPointF(0.5, 1.0); }},
        {"jotCustomY", {json::array()}, 1.5, [](auto& s) { return s.jotCustomFraction().get() == QPointF(0.5, 1.0); }},
        {"jotHoldSeconds", {"long"}, -2, [](auto& s) { return s.jotHoldSeconds().get() == 5.0; }},
        {"pasteSpeedMultiplier", {"fast"}, {}, [](auto& s) { return s.pasteSpeedMultiplier().get() == 1.0; }},
    };
    for (const auto& c : cases) {
        std::vector<json> unreadable = c.wrongType;
        // Null is tried for every key. For historyLimit this makes five stores: the three wrong
        // types, null, and the -5 that is out of range.
        unreadable.push_back(nullptr);
        if (c.outOfRange)
            unreadable.push_back(*c.outOfRange);
        for (const json& stored : unreadable) {
            SCOPED_TRACE(std::string(c.key) + " = " + stored.dump());
            Fixture f(json{{std::string("morvel.settings.") + c.key, stored}});
            EXPECT_TRUE(c.usesDefault(f.settings));
            // The report names the key without its prefix, and names it once. The exact comparison
            // also shows that one bad value does not make other settings unreadable.
            EXPECT_EQ(f.settings.unreadableSettings(), std::vector<std::string>{c.key});
            // Matches historyLimit and historyUnlimited. If either is unreadable, the limit in
            // force is a default the user did not choose, and trimming by it could delete clips
            // they meant to keep.
            const bool history = std::string(c.key).starts_with("history");
            EXPECT_EQ(f.settings.historyLimitIsUsers(), !history);  // nothing is trimmed on it
        }
    }
}

TEST(SettingsStoreTest, StoredHotkeysAreLaidOverTheDefaults)
{
    // The stored form is one flat list in which an action's name is followed by its key
    // combination, not an object keyed by name.
    const json onlyQuickEdit = {"quickEdit", {{"keyCode", 14}, {"modifiers", 0x180000}}};
    Fixture f(json{{"morvel.settings.hotkeys", {{"$data", dataText(onlyQuickEdit)}}}});
    auto expected = HotkeyPolicy::defaults();
    // Just this action differs; the ones that were not stored keep their default combinations.
    expected[HotkeyAction::quickEdit] = HotkeyCombo(14, 0x180000);
    EXPECT_EQ(f.settings.hotkeys().get(), expected);

    // A name with no combination after it cannot form a pair, so the defaults stand unchanged.
    Fixture odd(json{{"morvel.settings.hotkeys", {{"$data", dataText({"quickEdit"})}}}});
    EXPECT_EQ(odd.settings.hotkeys().get(), HotkeyPolicy::defaults());

    // A write stores every action.
    f.settings.setHotkeys(expected);
    const auto bytes = f.defaults.data("morvel.settings.hotkeys");
    // Stops the test here if nothing was written, because the next lines dereference the optional.
    ASSERT_TRUE(bytes);
    EXPECT_EQ(HotkeyCombo::decodeMap(bytes->toStdString()), expected);
    // Names and combinations alternate, so eight elements stand for four actions, although the
    // store was loaded with one.
    EXPECT_EQ(json::parse(bytes->toStdString()).size(), 8u);
}

TEST(SettingsStoreTest, ClampedWritesPublishTwiceAndStoreTheClampedValue)
{
    Fixture f;
    QObject observer;
    std::vector<long long> seen;
    // Skips the value present at the time of subscribing, so seen holds just what the assignments
    // publish.
    f.settings.historyLimit().subscribe(&observer, [&seen](long long v) { seen.push_back(v); }, {.dropFirst = true});

    f.settings.setHistoryLimit(10);
    QCoreApplication::processEvents();
    // The value is first published as assigned and then as clamped: 10 lies under the minimum of
    // 25, so subscribers see 10 and then 25. A subscriber must therefore cope with a value out of
    // range for a moment.
    EXPECT_EQ(seen, (std::vector<long long>{10, 25}));
    // The passing 10 is not what remains in the defaults; the key ends with the clamped value.
    EXPECT_EQ(f.written("historyLimit"), 25);
    EXPECT_TRUE(f.written("historyLimit").is_number_integer());
    // One assignment asks for one trim, even though it published twice.
    EXPECT_EQ(f.trims, 1);

    f.settings.setHistoryLimit(5000);
    EXPECT_EQ(f.written("historyLimit"), 1000);
    f.settings.setHistoryLimit(200);
    EXPECT_EQ(f.written("historyLimit"), 200);
    // Each of the three assignments asked for a trim, including the last, which needed no
    // clamping.
    EXPECT_EQ(f.trims, 3);

    struct Case {
        // Pointers to the setter and getter let one loop drive settings that differ in name and
        // range but share the same signatures.
        void (SettingsStore::*set)(double);
        const Published<double>& (SettingsStore::*get)() const;
        const char* key;
        double assigned;
        // The value expected both in the property and in the file. Width shows both ends of its
        // range: 100 rises to 120 and 900 falls to 800. Infinity ends at the upper limit of 20 for
        // the hold time, and NaN resets the paste speed to 1.0.
        double stored;
    } cases[] = {
        {&SettingsStore::setNotchHoverWidth, &SettingsStore::notchHoverWidth, "notchHoverWidth", 100, 120},
        {&SettingsStore::setNotchHoverWidth, &SettingsStore::notchHoverWidth, "notchHoverWidth", 900, 800},
        {&SettingsStore::setNotchHoverHeight, &SettingsStore::notchHoverHeight, "notchHoverHeight", 20, 20},
        {&SettingsStore::setNotchHoverDelay, &SettingsStore::notchHoverDelay, "notchHoverDelay", -1, 0},
        {&SettingsStore::setAutoCloseDelay, &SettingsStore::autoCloseDelay, "autoCloseDelay", 0.1, 0.25},
        {&SettingsStore::setJotHoldSeconds, &SettingsStore::jotHoldSeconds, "jotHoldSeconds", INFINITY, 20},
        {&SettingsStore::setPasteSpeedMultiplier, &SettingsStore::pasteSpeedMultiplier, "pasteSpeedMultiplier", NAN,
         1.0},
        {&SettingsStore::setPasteSpeedMultiplier, &SettingsStore::pasteSpeedMultiplier, "pasteSpeedMultiplier", 2.5,
         2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.assigned));
        (f.settings.*c.set)(c.assigned);
        EXPECT_EQ((f.settings.*c.get)().get(), c.stored);
        EXPECT_EQ(f.written(c.key), c.stored);
        // Whole numbers such as 120 must also be stored as floating point. The comparison above
        // would not notice an integer, because JSON numbers compare by value.
        EXPECT_TRUE(f.written(c.key).is_number_float());
    }
}

TEST(SettingsStoreTest, NaNIsRefusedByTheOtherClampedDoubles)
{
    Fixture f;
    QObject observer;
    int published = 0;
    f.settings.notchHoverWidth().subscribe(&observer, [&published](double) { ++published; }, {.dropFirst = true});
    f.settings.setNotchHoverWidth(300);
    f.settings.setNotchHoverWidth(NAN);
    f.settings.setAutoCloseDelay(NAN);
    QCoreApplication::processEvents();
    // 300 is within range and so is published once; the NaN that follows publishes nothing. Had it
    // been clamped or passed on, the count would be higher.
    EXPECT_EQ(published, 1);
    EXPECT_EQ(f.settings.notchHoverWidth().get(), 300);
    EXPECT_EQ(f.written("notchHoverWidth"), 300.0);
    // The default is still in place, and the next check shows that the refused value did not
    // create the key either.
    EXPECT_EQ(f.settings.autoCloseDelay().get(), 1.5);
    EXPECT_FALSE(f.defaults.contains("morvel.settings.autoCloseDelay"));
}

TEST(SettingsStoreTest, ASavedSettingEndsDefaultsStandingInForAnUnreadableFile)
{
    Fixture f(json{{AppDefaults::standInKey, "/home/u/.config/Morvel/defaults.json.unreadable-20250602T100000Z"}});
    // What the program notes for itself is no choice of the user's.
    f.settings.setKnownScreenNames({{"display-1", "Built-in"}});
    f.settings.setKnownNotchScreenIDs({"display-1"});
    f.settings.setNotchAppsOffered({"org.gnome.Nautilus"});
    EXPECT_TRUE(f.defaults.standingInFor());
    EXPECT_FALSE(f.settings.historyLimitIsUsers());
    EXPECT_EQ(f.trims, 0);
    // Any setting the user changes is enough; it does not have to be one about history.
    f.settings.setTipsEnabled(false);
    EXPECT_FALSE(f.defaults.standingInFor());
    EXPECT_TRUE(f.settings.historyLimitIsUsers());
    EXPECT_EQ(f.trims, 1);  // the history limit now holds
    f.settings.setCaptureEnabled(false);
    EXPECT_EQ(f.trims, 1);
}

TEST(SettingsStoreTest, AnUnreadableHistorySettingTrimsNothingUntilASettingIsSaved)
{
    // Neither value can be read: "on" is not an accepted text for a Boolean, and a skin must be a
    // name. The file is declared outside the blocks below because it has to outlive each simulated
    // launch.
    MemoryDefaultsFile file(json{{"morvel.settings.historyUnlimited", "on"}, {"morvel.settings.skin", 3}});
    ManualScheduler scheduler;
    FakeLoginItem loginItem;
    int trims = 0;
    // Just the trim hook is filled in, as the test never touches the Spotlight switch that the
    // other two serve.
    const SettingsHooks hooks{[&trims] { ++trims; }, {}, {}};
    {
        // The block stands for one launch: defaults and settings end with it, while the file and
        // the trim count live on.
        AppDefaults defaults(file, scheduler);
        SettingsStore settings(defaults, loginItem, hooks);
        EXPECT_FALSE(settings.historyUnlimited().get());
        EXPECT_FALSE(settings.historyLimitIsUsers());
        // Asking for the list also marks it as told, so the second call returns nothing. A caller
        // has to keep the first answer if it needs it again.
        EXPECT_EQ(settings.unreadableSettingsToTell(), (std::vector<std::string>{"historyUnlimited", "skin"}));
        EXPECT_TRUE(settings.unreadableSettingsToTell().empty());
        // Screens seen are no choice of the user's.
        settings.setKnownNotchScreenIDs({"display-1"});
        EXPECT_FALSE(settings.historyLimitIsUsers());
        // Writes the waiting changes to the file now, including the note of what has been told, so
        // that the next launch finds them.
        defaults.flush();
    }
    {
        // The next launch reads the same values: still nothing trimmed, and nothing told again.
        AppDefaults defaults(file, scheduler);
        SettingsStore settings(defaults, loginItem, hooks);
        EXPECT_FALSE(settings.historyLimitIsUsers());
        EXPECT_TRUE(settings.unreadableSettingsToTell().empty());
        settings.setTipsEnabled(false);
        // Saving the tips setting accepts the history settings as shown, so from here the limit
        // may be applied. The count of one covers both launches, which shows that the first one
        // trimmed nothing.
        EXPECT_TRUE(settings.historyLimitIsUsers());
        EXPECT_EQ(trims, 1);
        defaults.flush();
    }
    // The history settings now hold what was shown; the other bad value stays until it is set.
    EXPECT_EQ(file.stored["morvel.settings.historyUnlimited"], false);
    EXPECT_EQ(file.stored["morvel.settings.skin"], 3);
    // A third launch, to show that the accepted history settings now read without trouble from the
    // file itself.
    AppDefaults defaults(file, scheduler);
    SettingsStore settings(defaults, loginItem, hooks);
    EXPECT_TRUE(settings.historyLimitIsUsers());
    // This list gives the current state and still names skin, unlike unreadableSettingsToTell,
    // which leaves out what was told before.
    EXPECT_EQ(settings.unreadableSettings(), std::vector<std::string>{"skin"});
}

TEST(SettingsStoreTest, SpotlightSwitchActsOnlyOnAChange)
{
    Fixture f;
    // The switch is off by default, so this assignment is no change: it writes no key and calls
    // neither hook.
    f.settings.setSpotlightIndexingEnabled(false);
    EXPECT_FALSE(f.defaults.contains("morvel.settings.spotlightIndexing"));
    EXPECT_EQ(f.indexed + f.purged, 0);
    f.settings.setSpotlightIndexingEnabled(true);
    f.settings.setSpotlightIndexingEnabled(true);
    f.settings.setSpotlightIndexingEnabled(false);
    // Of the four assignments two are changes: off to on indexes once, and on to off purges once.
    // The repeated true in between does nothing, which spares a second indexing.
    EXPECT_EQ(f.indexed, 1);
    EXPECT_EQ(f.purged, 1);
    EXPECT_EQ(f.written("spotlightIndexing"), false);
}

TEST(SettingsStoreTest, WrittenFormsOfListsSetsAndLoginItem)
{
    Fixture f;
    // Given in a different order from the one expected below, to show that the set is written
    // sorted by name and that the file does not depend on the order of assignment.
    f.settings.setJotCategories({ClipCategory::text, ClipCategory::image, ClipCategory::all});
    EXPECT_EQ(f.written("jotCategories"), (json{"all", "image", "text"}));
    f.settings.setKnownNotchScreenIDs({"z", "a"});
    EXPECT_EQ(f.written("knownNotchScreens"), (json{"a", "z"}));
    f.settings.setJotCustomFraction({0.25, 0.0});
    // One point is stored as two keys. The zero must be written like any other number and not be
    // taken for a missing value.
    EXPECT_EQ(f.written("jotCustomX"), 0.25);
    EXPECT_EQ(f.written("jotCustomY"), 0.0);
    f.settings.setSyncScope(SyncScope::everything);
    EXPECT_EQ(f.written("syncScope"), "everything");
    f.settings.setCuttingBoardMat({0.5, 0.5, 0.5, 1});
    // Decodes the stored bytes and compares the colours, so the test does not depend on how the
    // JSON text is laid out.
    EXPECT_EQ(CuttingBoardMat::fromJson(f.defaults.data("morvel.settings.cuttingBoardMat")->toStdString()),
              (CuttingBoardMat{0.5, 0.5, 0.5, 1}));
    f.settings.setCuttingBoardMat({NAN, 0, 0, 0});  // cannot be encoded: the key keeps its value
    EXPECT_EQ(CuttingBoardMat::fromJson(f.defaults.data("morvel.settings.cuttingBoardMat")->toStdString()),
              (CuttingBoardMat{0.5, 0.5, 0.5, 1}));

    // Every assignment writes the key and asks the login item, equal or not; a failure keeps the value.
    f.settings.setLaunchAtLogin(false);
    // Set after the first assignment, so unregistering succeeds and the registering that follows
    // fails.
    f.loginItem.failure = QStringLiteral("read-only file system");
    f.settings.setLaunchAtLogin(true);
    // The setting was already off, yet unregister was called: unlike the Spotlight switch, this
    // setter does not skip an equal value.
    EXPECT_EQ(f.loginItem.calls, (QStringList{"unregister", "register"}));
    // The property and the key keep what the user asked for, so after a failure they can differ
    // from the real state of the login item.
    EXPECT_TRUE(f.settings.launchAtLogin().get());
    EXPECT_EQ(f.written("launchAtLogin"), true);
}

}
}
