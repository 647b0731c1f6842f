/*
 * Puts the program's own store, settings, account and coordinator together over a temporary folder
 * and in-memory defaults, clipboard and secrets, so that a test can run several computers in one
 * process. A test changes the store or the settings, calls waitFor, and then asks the store, the
 * coordinator or the captured log. Devices enter a list shared by the whole process, so one
 * device's pump moves all of them. The parts hold references to each other, so the order of
 * construction and of the members matters.
 */
#pragma once
#include "app/defaults/AppDefaults.h"
#include "app/shell/SettingsStore.h"
#include "app/store/ClipboardStore.h"
#include "app/sync/SyncAccount.h"
#include "app/sync/SyncCoordinator.h"
#include "core/sync/sealing/SyncCrypto.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryClipboard.h"
#include "platform/testing/MemoryDefaultsFile.h"
#include "platform/time/QtScheduler.h"
#include "platform/testing/MemorySecretStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace morvel::testing {

// One computer with Morvel: its own data folder, clip store, settings and sync coordinator, talking
// to whatever database the test hands it. Time runs on a manual clock; the engine's thread is real.
class SyncDevice {
public:
    using DatabaseFactory = std::function<std::shared_ptr<CloudDatabase>()>;

    // realTime: the application's own timers instead of the manual clock (for benchmarks).
    // seed: fills the data folder before the store opens.
    SyncDevice(DatabaseFactory database, std::optional<SyncBytes> key, bool realTime = false,
               const std::function<void(const QString& dataFolder)>& seed = {})
        : scheduler_(800000000)
        , real_(realTime ? std::make_unique<QtScheduler>() : nullptr)
        , defaults_(std::make_unique<AppDefaults>(defaultsFile_, timers()))
    {
        // The coordinator does not run without this flag, whatever the settings say, so it is set
        // before openCoordinator().
        defaults_->set(SyncCoordinator::betaKey, true);
        account_ = std::make_unique<SyncAccount>(*defaults_, secrets_);
        if (key)
            setKey(*key);
        settings_ = std::make_unique<SettingsStore>(*defaults_, loginItem_);
        QDir().mkpath(root_.path() + "/run");
        // Seeding comes before the store is built, because the store takes in what the folder
        // holds when it opens.
        if (seed) {
            QDir().mkpath(dataFolder());
            seed(dataFolder());
        }
        StoreServices services{.defaults = *defaults_,
                               .scheduler = timers(),
                               .clipboard = clipboard_,
                               .supportRoot = root_.path(),
                               .temporaryRoot = root_.path() + "/run"};
        services.historyUnlimited = [] { return true; };
        services.captureLog = [this](const std::function<QString()>& message) { note(message()); };
        store_ = std::make_unique<ClipboardStore>(services);
        // Files that arrive by sync are put in the transport's folder; the store has to know it
        // before the coordinator starts.
        store_->setIncomingFolder(CloudTransport::incomingFolder(syncFolder()));
        database_ = std::move(database);
        openCoordinator();
        all().push_back(this);
    }
    ~SyncDevice()
    {
        // Taken off the list first, so that no later pump reaches a device that is gone.
        all().erase(std::find(all().begin(), all().end(), this));
        // Reset by hand because linesLock_ and lines_ are declared after coordinator_ and would be
        // destroyed before it. A line logged while the coordinator shuts down still needs both.
        coordinator_.reset();
    }

    void openCoordinator()
    {
        // database_ is copied and not moved, so that a restart can pass the same factory again.
        SyncCoordinatorServices services{*store_, *settings_, *defaults_, timers(), syncFolder(),
                                         true,    database_,  {},         {}};
        // Asks the account at each call, so a key stored later is found without building a new
        // coordinator.
        services.syncKey = [this] { return account_->syncKey(); };
        services.captureLog = [this](const std::function<QString()>& message) { note(message()); };
        coordinator_ = std::make_unique<SyncCoordinator>(std::move(services));
        coordinator_->start();
    }
    void closeCoordinator() { coordinator_.reset(); }
    // The old coordinator is gone before the new one opens the same folder. The store, the
    // settings and the log lines stay, so hasLine() can still match a line from before the
    // restart.
    void restartCoordinator()
    {
        closeCoordinator();
        openCoordinator();
    }

    void setKey(const SyncBytes& key) { account_->storeSyncKey(key); }
    void turnOn(SyncScope scope = SyncScope::everything)
    {
        // The scope is set first, so that sync never starts under the earlier one.
        settings_->setSyncScope(scope);
        settings_->setSyncEnabled(true);
        pump();
    }
    // Runs the event loop and the clock (past the debounce) until the predicate holds.
    bool waitFor(const std::function<bool()>& done, int milliseconds = 20000)
    {
        // The limit is in real time, while the manual clocks run much faster: with 0.7 seconds a
        // turn, a hundred turns move them by 70 seconds.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            pump();
            if (done())
                return true;
            // A short sleep, not a spin: the engines' threads need the processor.
            QThread::msleep(2);
        }
        // A last look after the time is up, without a pump.
        return done();
    }
    // Every device's clock moves together.
    static void pump()
    {
        // Takes in what other threads have posted before the clock moves; the second call delivers
        // what the timers that came due have posted in turn.
        QCoreApplication::processEvents();
        for (auto* device : all())
            if (!device->frozen_ && !device->real_)
                device->scheduler_.advance(0.7);
        QCoreApplication::processEvents();
    }
    // Nothing waits to go out, to come in or to be captured.
    bool settled() const
    {
        // False while sync is off, since there is no transport then; that test must stand before
        // the calls through the pointer. It speaks for this device only: a change on its way from
        // another one does not show here.
        return coordinator_->pendingCount().get() == 0 && coordinator_->transport()
               && coordinator_->transport()->isIdle() && coordinator_->transport()->outgoingCount() == 0;
    }

    // A frozen device's clock stands still: its debounce does not run.
    void setFrozen(bool frozen) { frozen_ = frozen; }
    // Puts this computer's clock ahead (or behind) of the others by so many seconds.
    void setClockAhead(double seconds) { scheduler_.manualClock().advance(seconds); }
    ClipboardStore& store() { return *store_; }
    SettingsStore& settings() { return *settings_; }
    SyncCoordinator& coordinator() { return *coordinator_; }
    MemorySecretStore& secrets() { return *secrets_; }
    SyncAccount& account() { return *account_; }
    // Already called while defaults_ is being initialized, so scheduler_ and real_ must stay
    // declared before it.
    Scheduler& timers() { return real_ ? static_cast<Scheduler&>(*real_) : scheduler_; }
    QString syncFolder() const { return root_.path() + "/Morvel/sync"; }
    QString dataFolder() const { return root_.path() + "/Morvel"; }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (const auto& item : store_->items())
            result.push_back(std::string(item.content.isText() ? item.content.text() : item.content.filename()));
        return result;
    }
    // The pointer leads into the store's own list, so look the clip up again after a pump or a
    // change. Null when no text clip matches exactly.
    const ClipItem* clip(const std::string& text) const
    {
        for (const auto& item : store_->items())
            if (item.content.isText() && item.content.text() == text)
                return &item;
        return nullptr;
    }
    bool hasLine(const std::string& start) const
    {
        // Lines may come from the engine's thread while the test reads them.
        std::lock_guard lock(linesLock_);
        for (const auto& line : lines_)
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    }
    std::vector<std::string> lines() const
    {
        std::lock_guard lock(linesLock_);
        return lines_;
    }
    std::string status() const
    {
        const auto status = coordinator_->cloudStatus().get();
        return status ? status->text : std::string();
    }

private:
    static std::vector<SyncDevice*>& all()
    {
        // A static inside an inline function: every source file that includes this header shares
        // the one list.
        static std::vector<SyncDevice*> devices;
        return devices;
    }
    void note(const QString& line)
    {
        std::lock_guard lock(linesLock_);
        lines_.push_back(line.toStdString());
    }

    // Declared first and so destroyed last: the folder is deleted only after everything that keeps
    // files in it is gone.
    QTemporaryDir root_;
    ManualScheduler scheduler_;
    std::unique_ptr<QtScheduler> real_;
    MemoryDefaultsFile defaultsFile_;
    std::unique_ptr<AppDefaults> defaults_;
    FakeLoginItem loginItem_;
    MemoryClipboard clipboard_;
    std::shared_ptr<MemorySecretStore> secrets_ = std::make_shared<MemorySecretStore>();
    std::unique_ptr<SyncAccount> account_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<ClipboardStore> store_;
    DatabaseFactory database_;
    std::unique_ptr<SyncCoordinator> coordinator_;
    bool frozen_ = false;
    mutable std::mutex linesLock_;
    std::vector<std::string> lines_;
};

}
