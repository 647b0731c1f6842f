#pragma once
#include "app/defaults/AppDefaults.h"
#include "app/store/ClipDatabase.h"
#include "app/store/ClipboardStore.h"
#include "bench/app/MixedClips.h"
#include "platform/time/QtScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>

namespace morvel {

// A store in a temporary folder over a history written before it opens, set up as a store that has
// been in use for a while: its one-time jobs done, the history kept without limit, no system log.
// `ClipboardType` is the clipboard the store writes to (a stand-in, or the X clipboard).
template <typename ClipboardType>
struct BenchStore {
    // `offMainThread`: as the application's (the older clips read, a large save written, elsewhere).
    explicit BenchStore(const std::function<void(ClipDatabase& db)>& writeHistory,
                        decltype(StoreServices::offMainThread) offMainThread = {})
    {
        QDir().mkpath(root.path() + QStringLiteral("/Morvel"));
        {
            auto db = ClipDatabase::open((root.path() + QStringLiteral("/Morvel/morvel.store")).toStdString());
            writeHistory(*db);
            db->save();
        }
        for (const char* flag : MixedClips::oneTimeJobsDone)
            defaults.set(flag, true);
        StoreServices services{.defaults = defaults,
                               .scheduler = scheduler,
                               .clipboard = clipboard,
                               .supportRoot = root.path(),
                               .temporaryRoot = root.path()};
        services.historyUnlimited = [] { return true; };
        services.systemLog = [](const QString&) {};
        services.offMainThread = std::move(offMainThread);
        store.emplace(std::move(services));
    }

    // A history of `clips` mixed clips, the newest at a fixed moment.
    static std::function<void(ClipDatabase& db)> mixedClips(int clips)
    {
        return [clips](ClipDatabase& db) { MixedClips::write(db, clips, newest); };
    }

    static constexpr Instant newest = 800000000;

    QTemporaryDir root;
    QtScheduler scheduler;
    MemoryDefaultsFile file;
    AppDefaults defaults{file, scheduler};
    ClipboardType clipboard;
    std::optional<ClipboardStore> store;
};

}
