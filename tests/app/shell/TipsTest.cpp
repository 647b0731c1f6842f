/*
 * Exercises the tip code in two layers. TipEngine weighs donated events, display counts and a
 * daily limit to decide whether a tip may show, and keeps its state in a tips.json datastore;
 * HelperTipStore keeps the progress of the helper tips under one key of the defaults. CardTips and
 * HelperTipContent supply the definitions the engine judges. Time comes from a ManualScheduler, so
 * a day passes without waiting, while the datastore tests use real files in temporary folders.
 */
#include "app/defaults/AppDefaults.h"
#include "app/shell/CaptureLog.h"
#include "app/shell/tips/CardTips.h"
#include "app/shell/tips/HelperTipContent.h"
#include "app/shell/tips/HelperTipStore.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/tips/TipEngine.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using nlohmann::json;
using Kind = TipStatus::Kind;

constexpr double kDay = 86400;

// One paste leaves the tip pending and the second makes it available. A single copy keeps it
// pending whether it comes before the two pastes or after them, so a tip already available can
// fall back.
TEST(TipsTest, CopyCardTipWaitsForTwoPastesAndNeverFollowsACopy)
{
    struct Case {
        std::vector<const char*> donations;
        Kind status;
    } cases[] = {
        {{}, Kind::pending},
        {{CardTips::pasted}, Kind::pending},
        {{CardTips::pasted, CardTips::pasted}, Kind::available},
        {{CardTips::pasted, CardTips::pasted, CardTips::pasted}, Kind::available},
        {{CardTips::copied, CardTips::pasted, CardTips::pasted}, Kind::pending},
        {{CardTips::pasted, CardTips::pasted, CardTips::copied}, Kind::pending},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.donations.size());
        // A new engine for each case, with no datastore configured, keeps donations from adding up
        // across cases.
        ManualScheduler scheduler;
        TipEngine engine(scheduler.clock());
        for (const char* event : c.donations)
            engine.donate(event);
        EXPECT_EQ(engine.status(CardTips::copyTip()).kind, c.status);
    }
}

TEST(TipsTest, DailyFrequencyAndDisplayCounts)
{
    QTemporaryDir folder;
    ManualScheduler scheduler(1000);
    TipEngine engine(scheduler.clock());
    // The result of configure converts to false on success, hence ASSERT_FALSE.
    ASSERT_FALSE(engine.configure(TipEngine::Frequency::daily, folder.path()));
    std::vector<std::pair<std::string, Kind>> changes;
    engine.statusChanged = [&changes](const std::string& id, TipStatus status) {
        changes.emplace_back(id, status.kind);
    };

    const TipDefinition basics = CardTips::basicsTip();
    const TipDefinition search = HelperTipContent{HelperTip::search, std::nullopt}.definition();
    const TipDefinition pin = HelperTipContent{HelperTip::pin, std::nullopt}.definition();
    // Only status takes a whole definition; shouldDisplay, recordDisplay and invalidate take just
    // an id. Each tip therefore goes through status before it is used by id.
    engine.status(basics);
    engine.status(search);
    engine.status(pin);

    const TipDefinition other{"other", 0, false, {}};
    engine.status(other);
    ASSERT_TRUE(engine.shouldDisplay(other.id));
    // Uses up the day's display at clock time 1000, without touching the display count of basics.
    engine.recordDisplay(other.id);

    // The daily limit holds the next non-exempt tip back for a day; exempt helper tips ignore it.
    EXPECT_FALSE(engine.shouldDisplay(basics.id));
    EXPECT_TRUE(engine.shouldDisplay(search.id));
    // The limit ends exactly one day after the display: at 1000 + 86399 = 87399 the tip is still
    // held back, at 87400 it may show.
    scheduler.advance(kDay - 1);
    EXPECT_FALSE(engine.shouldDisplay(basics.id));
    scheduler.advance(1);
    EXPECT_TRUE(engine.shouldDisplay(basics.id));

    // Shown at most once.
    engine.recordDisplay(basics.id);
    EXPECT_EQ(engine.status(basics), (TipStatus{Kind::invalidated, TipInvalidation::displayCountExceeded}));
    engine.invalidate(pin.id, TipInvalidation::tipClosed);
    EXPECT_FALSE(engine.shouldDisplay(pin.id));
    // Just the two invalidations are reported, in the order they happened. The first status calls
    // and the display of the other tip add nothing to the list.
    EXPECT_EQ(changes,
              (std::vector<std::pair<std::string, Kind>>{{basics.id, Kind::invalidated}, {pin.id, Kind::invalidated}}));

    // The datastore carries all of it into the next run.
    TipEngine next(scheduler.clock());
    // The first engine is still alive here, so this passes only if its state reached the folder as
    // it changed, not on destruction.
    ASSERT_FALSE(next.configure(TipEngine::Frequency::daily, folder.path()));
    EXPECT_EQ(next.status(basics).kind, Kind::invalidated);
    EXPECT_EQ(next.status(pin), (TipStatus{Kind::invalidated, TipInvalidation::tipClosed}));
    next.status(other);
    EXPECT_FALSE(next.shouldDisplay(other.id));  // displayed today, after basics
}

TEST(TipsTest, ConfigureUsesTheTestDataFolderAndLogsAFailure)
{
    QTemporaryDir root;
    MemoryDefaultsFile file(json{{"captureDiagnostics", true}});
    ManualScheduler scheduler;
    AppDefaults defaults(file, scheduler);
    const QString dataFolder = root.filePath(QStringLiteral("data"));
    QDir().mkpath(dataFolder);
    CaptureLog log(defaults, false, dataFolder);

    // A missing and an empty test folder both fall back to the data folder; a path that is given
    // gets its own Tips folder, which does not exist beforehand.
    struct Case {
        std::optional<QString> testData;
        QString datastore;
    } cases[] = {
        {std::nullopt, dataFolder + QStringLiteral("/Tips")},
        {QString(), dataFolder + QStringLiteral("/Tips")},
        {root.filePath(QStringLiteral("test/run")), root.filePath(QStringLiteral("test/run/Tips"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.datastore.toStdString());
        TipEngine engine(scheduler.clock());
        CardTips::configure(engine, log, c.testData, dataFolder);
        // A donation gives the engine something to store before the check looks for the file.
        engine.donate(CardTips::pasted);
        EXPECT_TRUE(QFile::exists(c.datastore + QStringLiteral("/tips.json")));
    }

    // A damaged datastore: the engine runs from memory and says so in the log.
    QFile damaged(dataFolder + QStringLiteral("/Tips/tips.json"));
    // Opening the file does not create folders; Tips is there because the first cases above used
    // it. The content is valid JSON, but displayCount holds text instead of a number.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("{\"tips\": {\"x\": {\"displayCount\": \"many\"}}}");
    damaged.close();
    TipEngine engine(scheduler.clock());
    CardTips::configure(engine, log, std::nullopt, dataFolder);
    EXPECT_EQ(engine.status(CardTips::basicsTip()).kind, Kind::available);
    // The log file is read straight from disk below, so pending lines have to be written out
    // first.
    log.drain();
    QFile lines(dataFolder + QStringLiteral("/diagnostics.log"));
    ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
    EXPECT_TRUE(lines.readAll().contains("  tips: couldn't start (the datastore "));
}

TEST(TipsTest, HelperTipContentIdsAndActions)
{
    EXPECT_EQ(HelperTipContent({HelperTip::largePreview, std::nullopt}).id(), "morvel.tip.largePreview");
    EXPECT_EQ(HelperTipContent({HelperTip::quickPaste, std::nullopt}).message(),
              QStringLiteral("Ctrl+Super+1 pastes the newest, Ctrl+Super+2 the one before."));
    // The action id depends on the second field: without a title there is none, and with one it is
    // the fixed "go", not the title.
    EXPECT_FALSE(HelperTipContent({HelperTip::pin, std::nullopt}).actionId());
    EXPECT_EQ(HelperTipContent({HelperTip::pin, QStringLiteral("Pin it")}).actionId(), QStringLiteral("go"));
}

// Defaults and settings over an in-memory file that can start with stored values. The file,
// scheduler and login item are declared ahead of the two objects built from them.
struct StoreFixture {
    explicit StoreFixture(json stored = json::object())
        : file(std::move(stored))
        , defaults(file, scheduler)
        , settings(defaults, loginItem)
    {
    }
    // Decodes what the defaults hold now, apart from any store's own copy; nullopt if the key is
    // absent or its bytes don't decode.
    std::optional<HelperTipProgress> stored() const
    {
        const auto bytes = defaults.data("morvel.tips.progress");
        return bytes ? HelperTipProgress::fromJson(bytes->toStdString()) : std::nullopt;
    }

    MemoryDefaultsFile file;
    ManualScheduler scheduler;
    FakeLoginItem loginItem;
    AppDefaults defaults;
    SettingsStore settings;
};

TEST(TipsTest, UsedWritesTheWholeProgressOnlyForANewTip)
{
    HelperTipProgress earlier;
    earlier.closedInARow = 3;
    earlier.recordShown(HelperTip::search, 10);
    // Byte values sit in the defaults file as base64 text under "$data", so the earlier progress
    // is planted in that form.
    StoreFixture f(json{
        {"morvel.tips.progress", {{"$data", QByteArray::fromStdString(*earlier.toJson()).toBase64().toStdString()}}}});
    HelperTipStore store(f.defaults);
    EXPECT_EQ(store.progress(), earlier);

    // The first use adds the tip, resets closedInARow from 3 to 0 and keeps the record of what was
    // shown.
    store.used(HelperTip::quickPaste);
    auto written = f.stored();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->used, std::set<HelperTip>{HelperTip::quickPaste});
    EXPECT_EQ(written->closedInARow, 0);
    EXPECT_EQ(written->shown, earlier.shown);

    // With the key removed, any further write would bring it back, so its absence shows that the
    // repeated use wrote nothing.
    f.defaults.remove("morvel.tips.progress");
    store.used(HelperTip::quickPaste);
    EXPECT_FALSE(f.stored());  // nothing written for a tip already used
}

TEST(TipsTest, AnUndecodableProgressStartsFresh)
{
    // Here "shown" is an array, which the decoder rejects; the store then starts from a default
    // progress instead of failing.
    StoreFixture f(json{{"morvel.tips.progress", {{"$data", QByteArray("{\"shown\":[]}").toBase64().toStdString()}}}});
    HelperTipStore store(f.defaults);
    EXPECT_EQ(store.progress(), HelperTipProgress());
}

TEST(TipsTest, LaunchMarksTheFeaturesAlreadyInUse)
{
    StoreFixture f;
    HelperTipStore store(f.defaults);
    // A pinboard marks the pin tip as used, and a clip with a note marks the jot tip.
    store.noteWhatsAlreadyUsed({.hasPinboard = true, .anyClipHasNote = true}, f.settings);
    EXPECT_EQ(store.progress().used, (std::set<HelperTip>{HelperTip::pin, HelperTip::jot}));

    // The jot tip is also marked by its setting alone, with no note on any clip; the reminder and
    // large preview flags mark their own tips.
    StoreFixture jotOn(json{{"morvel.settings.jotEnabled", true}});
    HelperTipStore other(jotOn.defaults);
    other.noteWhatsAlreadyUsed({.anyClipHasReminder = true, .libraryLargePreview = true}, jotOn.settings);
    EXPECT_EQ(other.progress().used,
              (std::set<HelperTip>{HelperTip::jot, HelperTip::reminders, HelperTip::largePreview}));
}

}
}
