/*
 * Runs a loop on a detached thread that picks one step at a time: look at the account, prepare the
 * zone, fetch, send or wait. Methods that ask for work change flags or the queue in Core under its
 * mutex and then interrupt the database, so that the loop picks again. The steps report to the
 * delegate with the mutex released, and hand it the serialised state after changing it, for the
 * next launch to start from.
 */
#include "app/sync/SyncEngine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

namespace morvel {

namespace {

using Clock = std::chrono::steady_clock;

// What the engine keeps between launches.
struct EngineState {
    std::string account;
    std::optional<CloudChangeToken> token;
    // True at first, so without a stored state the first prepare() saves the zone.
    bool zoneSave = true;
    std::deque<std::string> recordSaves;

    std::string serialized() const
    {
        nlohmann::json json{{"account", account},
                            {"zoneSave", zoneSave},
                            {"recordSaves", std::vector<std::string>(recordSaves.begin(), recordSaves.end())}};
        if (token)
            json["token"] = {
                {"incarnation", token->incarnation}, {"sequence", token->sequence}, {"afterName", token->afterName}};
        return json.dump();
    }

    // Gives nothing if the text isn't JSON, a required entry is missing or a type is wrong: at()
    // and get() throw, and the catch turns that into nullopt. The constructor then keeps the
    // defaults, so the next available account is reported as a sign-in.
    static std::optional<EngineState> parse(const std::string& text)
    {
        const auto json = nlohmann::json::parse(text, nullptr, false);
        if (!json.is_object())
            return std::nullopt;
        try {
            EngineState state;
            state.account = json.at("account").get<std::string>();
            state.zoneSave = json.at("zoneSave").get<bool>();
            for (const auto& name : json.at("recordSaves"))
                state.recordSaves.push_back(name.get<std::string>());
            if (const auto token = json.find("token"); token != json.end() && token->is_object())
                state.token = CloudChangeToken{token->at("incarnation").get<std::string>(),
                                               token->at("sequence").get<std::int64_t>(),
                                               token->at("afterName").get<std::string>()};
            return state;
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        }
    }
};

std::size_t fileSize(const std::string& path)
{
    // The error_code form doesn't throw; a file that can't be measured counts as 0 bytes towards
    // the batch.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::size_t>(size);
}

}

// Held by the SyncEngine and by the thread's own lambda, so what the loop uses lives until it
// ends, even after the engine's destructor has given up waiting. The mutex guards the state and
// the flags; the configuration is set before the thread starts and isn't changed after.
struct SyncEngine::Core : std::enable_shared_from_this<Core> {
    Configuration configuration;
    std::weak_ptr<SyncEngineDelegate> delegate;

    mutable std::mutex mutex;
    std::condition_variable finished;
    std::thread::id thread;
    EngineState state;
    // The names in state.recordSaves as a set, to tell quickly whether one is queued. Both must
    // change under the same lock.
    std::set<std::string> pendingNames;
    bool stopping = false;
    bool done = false;
    bool checkAccount = true;
    bool available = false;
    bool prepared = false;
    bool held = false;     // the delegate refused to go on until the account changes
    bool refused = false;  // the server turned the account away
    bool fetchRequested = false;
    // Set under the same lock in which the loop picks its step, so isIdle() can't see a gap
    // between picking and doing.
    bool working = false;
    double retryDelay = 0;
    Clock::time_point retryAt{};

    void run();
    void poke() { configuration.database->interrupt(); }

    // Calls the delegate when it still exists.
    template <class Call>
    auto withDelegate(Call&& call) -> std::optional<decltype(call(std::declval<SyncEngineDelegate&>()))>
    {
        const auto strong = delegate.lock();
        if (!strong)
            return std::nullopt;
        return call(*strong);
    }
    // Must be called without the mutex: the delegate may call back into the engine, say to add
    // saves, and those methods take the same non-recursive mutex.
    void emit(SyncEngineEvent event)
    {
        withDelegate([&](SyncEngineDelegate& d) {
            d.handleEvent(event);
            return true;
        });
    }
    void emitState()
    {
        std::string serialization;
        {
            std::lock_guard lock(mutex);
            serialization = state.serialized();
        }
        emit({SyncEngineEvent::StateUpdate{std::move(serialization)}});
    }
    // Doubles the pause up to the cap: failures in a row wait 1, 2, 4, 8, 16, 32, 64 and then 120
    // seconds, as 128 is above longestRetry. succeeded() starts it over at 1.
    void failedTransiently()
    {
        std::lock_guard lock(mutex);
        retryDelay = retryDelay == 0 ? firstRetry : std::min(retryDelay * 2, longestRetry);
        retryAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(retryDelay));
    }
    void succeeded()
    {
        std::lock_guard lock(mutex);
        retryDelay = 0;
        retryAt = {};
    }

    void lookAtAccount();
    void prepare();
    void fetch();
    void sendBatch();
};

// Compares the account the server reports with the stored one. An empty stored name gives signIn,
// a different one switchAccounts, the same one no event; when no account is available, a stored
// name gives signOut.
void SyncEngine::Core::lookAtAccount()
{
    auto& database = *configuration.database;
    database.reset();
    const auto status = database.accountStatus();
    if (const auto* error = std::get_if<CloudError>(&status); error && !error->transient) {
        // A lasting error ends the asking: checkAccount goes false with no retry time, until
        // accountChanged() or fetchChanges() sets it again. state.account is kept, so the same
        // login accepted later is no account change.
        succeeded();
        {
            std::lock_guard lock(mutex);
            checkAccount = false;
            available = false;
            refused = true;
        }
        emit({SyncEngineEvent::AccountRefused{error->description}});
        return;
    }
    const auto* value = std::get_if<CloudAccountStatus>(&status);
    if (!value || *value == CloudAccountStatus::temporarilyUnavailable
        || *value == CloudAccountStatus::couldNotDetermine) {
        failedTransiently();
        return;
    }
    succeeded();
    std::optional<SyncEngineEvent::AccountChange::Kind> change;
    {
        std::lock_guard lock(mutex);
        checkAccount = false;
        refused = false;
        prepared = false;
        held = false;
        if (*value == CloudAccountStatus::available) {
            const std::string identity = database.accountIdentity();
            if (state.account.empty())
                change = SyncEngineEvent::AccountChange::Kind::signIn;
            else if (state.account != identity)
                change = SyncEngineEvent::AccountChange::Kind::switchAccounts;
            if (change == SyncEngineEvent::AccountChange::Kind::switchAccounts) {
                // Another server or user: its feed starts from the beginning, in a zone of its own.
                state.token.reset();
                state.zoneSave = true;
            }
            state.account = identity;
            available = true;
        } else {
            if (!state.account.empty())
                change = SyncEngineEvent::AccountChange::Kind::signOut;
            state.account.clear();
            available = false;
        }
    }
    if (change)
        emit({SyncEngineEvent::AccountChange{*change}});
    emitState();
}

// Saves the zone if that is due, then asks the delegate whether work may begin. ready lets the
// loop go on, retryLater comes back here after the pause, and hold, also assumed when the delegate
// is gone, stops until the account is looked at again.
void SyncEngine::Core::prepare()
{
    bool zoneSave = false;
    {
        std::lock_guard lock(mutex);
        zoneSave = state.zoneSave;
    }
    if (zoneSave) {
        const auto saved = configuration.database->saveZone(configuration.zone);
        if (const auto* error = std::get_if<CloudError>(&saved)) {
            if (error->transient) {
                failedTransiently();
                return;
            }
            // Left pending; the records that follow fail with the reason, and the next fetch tries again.
        } else {
            {
                std::lock_guard lock(mutex);
                state.zoneSave = false;
            }
            emitState();
        }
    }
    using Readiness = SyncEngineDelegate::Readiness;
    const auto ready = withDelegate([this](SyncEngineDelegate& d) {
                           return d.prepare(*configuration.database);
                       }).value_or(Readiness::hold);
    if (ready == Readiness::retryLater)
        failedTransiently();
    std::lock_guard lock(mutex);
    prepared = ready == Readiness::ready;
    held = ready == Readiness::hold;
}

// Reads the change feed page by page until moreComing is false. A transient failure leaves
// fetchRequested set, so the loop returns here after the pause and goes on from the last token
// kept; a lasting one drops the request.
void SyncEngine::Core::fetch()
{
    std::error_code ignored;
    std::filesystem::create_directories(configuration.fileFolder, ignored);
    {
        std::lock_guard lock(mutex);
        if (state.zoneSave)
            prepared = false;  // save the zone again first
    }
    for (;;) {
        std::optional<CloudChangeToken> token;
        {
            std::lock_guard lock(mutex);
            token = state.token;
        }
        auto result =
            configuration.database->fetchChanges(configuration.zone, token, fetchPage, configuration.fileFolder);
        if (const auto* error = std::get_if<CloudError>(&result)) {
            if (error->transient) {
                failedTransiently();
            } else {
                std::lock_guard lock(mutex);
                fetchRequested = false;
            }
            return;
        }
        succeeded();
        auto& changes = std::get<CloudChanges>(result);
        if (changes.zoneDeleted) {
            emit({SyncEngineEvent::FetchedDatabaseChanges{{configuration.zone}}});
            {
                std::lock_guard lock(mutex);
                state.token.reset();
            }
            emitState();
            continue;
        }
        // An empty page in mid-feed is not reported, but an empty last one is: it tells the
        // delegate that the fetch is complete.
        if (!changes.modified.empty() || !changes.moreComing)
            emit({SyncEngineEvent::FetchedRecordZoneChanges{changes.modified, !changes.moreComing}});
        // The files exist only for the handler above; a delegate that wants one has to take it
        // before returning.
        for (const auto& record : changes.modified)
            if (!record.filePath.empty())
                std::filesystem::remove(record.filePath, ignored);
        bool moved = false;
        {
            // The token moves on only after the event was handled: if the process ends in between,
            // the page is fetched again rather than lost.
            std::lock_guard lock(mutex);
            moved = state.token != changes.token;
            state.token = changes.token;
        }
        if (moved)
            emitState();
        if (!changes.moreComing)
            break;
    }
    std::lock_guard lock(mutex);
    fetchRequested = false;
}

// Takes up to batchRecords names, builds their records and saves them in one call. No state is
// reported between taking the names and knowing the outcome, so a process that ends in mid-call
// doesn't leave a stored state from which they are already gone.
void SyncEngine::Core::sendBatch()
{
    std::vector<std::string> names;
    {
        std::lock_guard lock(mutex);
        while (!state.recordSaves.empty() && names.size() < batchRecords) {
            names.push_back(state.recordSaves.front());
            // Taken off the set before the record is built, so a change made to the same record
            // during the send queues the name anew instead of being taken for already pending.
            pendingNames.erase(state.recordSaves.front());
            state.recordSaves.pop_front();
        }
    }
    std::vector<CloudRecord> batch;
    std::vector<std::string> sent;
    std::size_t bytes = 0;
    std::size_t used = 0;
    for (; used < names.size(); ++used) {
        // The outer optional is empty when the delegate is gone, the inner one when it has no
        // record for the name. Either way the name is dropped, not put back.
        auto record = withDelegate([&](SyncEngineDelegate& d) { return d.recordToSave(names[used]); });
        if (!record || !*record)
            continue;
        const std::size_t size =
            (*record)->payload.size()
            + ((*record)->fileChange == CloudRecord::FileChange::set ? fileSize((*record)->filePath) : 0);
        // With 5 MiB in the batch, a record of 4 MiB makes 9, over the limit of 8, and waits for
        // the next batch. A first record of 10 MiB passes because the batch is empty, and then
        // goes alone.
        if (!batch.empty() && bytes + size > batchBytes)
            break;
        bytes += size;
        batch.push_back(std::move(**record));
        sent.push_back(names[used]);
    }
    // Walks backwards because each name goes to the front: pushing b, then a, gives a, b. A name
    // queued again meanwhile is already in pendingNames and stays where it is.
    const auto putBack = [this](const std::vector<std::string>& back) {
        std::lock_guard lock(mutex);
        for (auto it = back.rbegin(); it != back.rend(); ++it)
            if (pendingNames.insert(*it).second)
                state.recordSaves.push_front(*it);
    };
    putBack(std::vector<std::string>(names.begin() + static_cast<std::ptrdiff_t>(used), names.end()));
    if (batch.empty()) {
        emitState();
        return;
    }
    auto result = configuration.database->modifyRecords(configuration.zone, batch, {});
    if (const auto* error = std::get_if<CloudError>(&result)) {
        if (error->transient) {
            // The names not used went back above, so putting the sent ones in front of them
            // restores the first order.
            putBack(sent);
            failedTransiently();
            return;
        }
        // A refusal of the whole call fails each save with its reason.
        SyncEngineEvent::SentRecordZoneChanges failedAll;
        for (auto& record : batch)
            failedAll.failed.push_back({std::move(record), CloudErrorCode::other, error->description, std::nullopt});
        emit({std::move(failedAll)});
        emitState();
        return;
    }
    succeeded();
    auto& results = std::get<CloudSaveResults>(result);
    emit({SyncEngineEvent::SentRecordZoneChanges{std::move(results.saved), std::move(results.failed)}});
    emitState();
}

// The order of the tests sets the priority: stopping beats a retry pause, the account comes before
// preparing, and a requested fetch goes before waiting saves.
void SyncEngine::Core::run()
{
    for (;;) {
        enum class Step { stop, account, prepare, fetch, send, wait } step = Step::wait;
        double waitSeconds = 3600;
        {
            std::lock_guard lock(mutex);
            const auto now = Clock::now();
            const bool backingOff = retryAt > now;
            if (backingOff)
                waitSeconds = std::chrono::duration<double>(retryAt - now).count();
            working = true;
            if (stopping)
                step = Step::stop;
            else if (backingOff)
                step = Step::wait;
            else if (checkAccount)
                step = Step::account;
            else if (!available)
                step = Step::wait;
            else if (!prepared && !held)
                step = Step::prepare;
            else if (!prepared)
                step = Step::wait;
            else if (fetchRequested)
                step = Step::fetch;
            else if (!state.recordSaves.empty())
                step = Step::send;
            // A pause before a retry still counts as work; a wait with nothing due does not.
            if (step == Step::wait)
                working = backingOff;
        }
        switch (step) {
        case Step::stop: {
            std::lock_guard lock(mutex);
            done = true;
            finished.notify_all();
            return;
        }
        case Step::account:
            lookAtAccount();
            break;
        case Step::prepare:
            prepare();
            break;
        case Step::fetch:
            fetch();
            break;
        case Step::send:
            sendBatch();
            break;
        case Step::wait:
            if (configuration.database->waitForChanges(waitSeconds)) {
                std::lock_guard lock(mutex);
                fetchRequested = true;
            }
            break;
        }
    }
}

SyncEngine::SyncEngine(Configuration configuration, std::weak_ptr<SyncEngineDelegate> delegate)
    : core_(std::make_shared<Core>())
{
    core_->configuration = std::move(configuration);
    core_->delegate = std::move(delegate);
    if (core_->configuration.state)
        if (auto saved = EngineState::parse(*core_->configuration.state))
            core_->state = std::move(*saved);
    // The set isn't part of the stored state, so it is rebuilt from the queue.
    for (const auto& name : core_->state.recordSaves)
        core_->pendingNames.insert(name);
}

void SyncEngine::start()
{
    // The lock is held until the id is stored: run() begins by taking the same mutex, so no
    // delegate call can come before the destructor is able to recognise the thread.
    std::lock_guard lock(core_->mutex);
    std::thread thread([core = core_] { core->run(); });
    core_->thread = thread.get_id();
    thread.detach();
}

SyncEngine::~SyncEngine()
{
    std::unique_lock lock(core_->mutex);
    if (core_->thread == std::thread::id()) {
        core_->done = true;
        return;
    }
    core_->stopping = true;
    core_->delegate.reset();
    lock.unlock();
    core_->poke();
    if (std::this_thread::get_id() == core_->thread)
        return;  // released by the engine's own delegate call: the loop ends once that returns
    lock.lock();
    // A call to the server in flight is left to finish on its own; the thread holds what it uses.
    core_->finished.wait_for(lock, std::chrono::seconds(2), [this] { return core_->done; });
}

void SyncEngine::addPendingZoneSave()
{
    {
        std::lock_guard lock(core_->mutex);
        core_->state.zoneSave = true;
        // Sends the loop through prepare() again, the one place where the zone is saved.
        core_->prepared = false;
    }
    core_->poke();
}

void SyncEngine::addPendingRecordSaves(const std::vector<std::string>& names)
{
    {
        std::lock_guard lock(core_->mutex);
        for (const auto& name : names)
            if (core_->pendingNames.insert(name).second)
                core_->state.recordSaves.push_back(name);
    }
    core_->poke();
}

void SyncEngine::fetchChanges()
{
    {
        std::lock_guard lock(core_->mutex);
        core_->fetchRequested = true;
        // An explicit fetch also retries what waits, a refused login included.
        core_->retryAt = {};
        if (core_->refused)
            core_->checkAccount = true;
    }
    core_->poke();
}

void SyncEngine::accountChanged()
{
    {
        std::lock_guard lock(core_->mutex);
        core_->checkAccount = true;
        core_->retryAt = {};
    }
    core_->poke();
}

bool SyncEngine::isIdle() const
{
    std::lock_guard lock(core_->mutex);
    return !core_->working && !core_->checkAccount && !core_->fetchRequested && core_->state.recordSaves.empty()
           && (core_->prepared || core_->held || !core_->available);
}

}
