/*
 * Times a reminder check over a stored history, once with the history unchanged and once right
 * after the store announces a change. The fixture writes its clips to a database in a temporary
 * folder, then builds the store and the reminder scheduler over that folder with in-memory fakes.
 * Both benchmarks build the fixture before their timed loop, so filling the history is not
 * counted.
 */
#include "app/defaults/AppDefaults.h"
#include "app/notes/ReminderScheduler.h"
#include "app/store/ClipRecord.h"
#include "app/store/ClipboardStore.h"
#include "bench/app/MixedClips.h"
#include "platform/testing/FakePresence.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryClipboard.h"
#include "platform/testing/MemoryDefaultsFile.h"
#include "platform/testing/RecordingNotifications.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace morvel {
namespace {

constexpr Instant kNow = 800000000;

// A history of n text clips, every tenth with a reminder in the coming weeks.
struct Fixture {
    explicit Fixture(int n) : scheduler(kNow), defaults(file, scheduler)
    {
        // Set before the store below is constructed over these defaults.
        for (const char* flag : MixedClips::oneTimeJobsDone)
            defaults.set(flag, true);
        QDir().mkpath(root.path() + "/Morvel");
        auto db = ClipDatabase::open((root.path() + "/Morvel/morvel.store").toStdString());
        std::mt19937_64 random(11);
        for (int i = 0; i < n; ++i) {
            ClipItem item;
            item.id = Uuid::random(random);
            // Ten seconds apart, with index 0 the newest.
            item.timestamp = kNow - static_cast<double>(i) * 10.0;
            item.content = ClipContent::makeText(MixedClips::sentence(random, 8));
            // Due times start after kNow and lie ten minutes apart: clip 0 is due at kNow + 600 s,
            // clip 10 at kNow + 1200 s.
            if (i % 10 == 0)
                item.editDetails().reminder = ClipReminder(kNow + 600 + i * 60.0, std::nullopt, kNow);
            db->insert(ClipRecord::fromItem(item));
        }
        // Saved before the store is built on the same root, so the clips are on disk by then.
        db->save();
        StoreServices services{.defaults = defaults,
                               .scheduler = scheduler,
                               .clipboard = clipboard,
                               .supportRoot = root.path(),
                               .temporaryRoot = root.path()};
        services.historyUnlimited = [] { return true; };
        services.systemLog = [](const QString&) {};
        store = std::make_unique<ClipboardStore>(std::move(services));
        ReminderSchedulerServices s{
            .store = *store, .scheduler = scheduler, .presence = presence, .notifications = notifications};
        // A fixed time zone and locale keep the machine's own settings out of the figures.
        s.calendar = [] { return Calendar("Europe/London", "en_GB"); };
        reminders = std::make_unique<ReminderScheduler>(std::move(s));
    }

    // Order matters: members are destroyed in reverse, so the scheduler of reminders goes before
    // the store, and both before the fakes and defaults they refer to.
    QTemporaryDir root;
    ManualScheduler scheduler;
    MemoryDefaultsFile file;
    AppDefaults defaults;
    MemoryClipboard clipboard;
    FakePresence presence;
    RecordingNotifications notifications;
    std::unique_ptr<ClipboardStore> store;
    std::unique_ptr<ReminderScheduler> reminders;
};

// One check with nothing due: the history scanned for reminders, the due ones asked for, the next
// wake-up armed. The figure to keep under 1 ms with 10,000 reminders in 100,000 clips.
void BM_ReminderCheck(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state)
        fixture.reminders->check();
    // Exact for the sizes used: 10,000 clips hold 1,000 reminders.
    state.counters["reminders"] = static_cast<double>(state.range(0) / 10);
}
BENCHMARK(BM_ReminderCheck)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The first check after a change of the history, which walks the whole history again.
void BM_ReminderCheckAfterChange(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Only the signal is sent and the clips stay the same; slots connected directly run inside
        // the measured time.
        emit fixture.store->itemsChanged();
        fixture.reminders->check();
    }
    state.counters["reminders"] = static_cast<double>(state.range(0) / 10);
}
BENCHMARK(BM_ReminderCheckAfterChange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}
}

int main(int argc, char** argv)
{
    // Must precede the application object, which picks its platform plugin when constructed; no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
