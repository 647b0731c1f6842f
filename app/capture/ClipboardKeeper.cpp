/*
 * Keeps a copy available after the program that made it has gone, by writing the clip the store
 * kept of it back to the clipboard as Morvel's own. A captured change has its content made ready
 * in advance; an owner seen gone or a save request then leads to serveKept, which does the write.
 * The first waits for the monitor by parking the change in servePending_, the second by polling
 * until a deadline. Change counts tie the steps together, so a request for a clipboard that has
 * since changed is dropped.
 */
#include "app/capture/ClipboardKeeper.h"

#include "app/capture/ClipboardMonitor.h"
#include "app/store/ClipboardStore.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/time/Scheduler.h"

#include <QPointer>

namespace morvel {

ClipboardKeeper::ClipboardKeeper(CaptureServices services, ClipboardMonitor& monitor, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , monitor_(monitor)
{
    // The clipboard holds these handlers, so they reach the keeper through a guarded pointer; a
    // save request that finds it gone is still answered, with false.
    QPointer<ClipboardKeeper> self(this);
    services_.clipboard.setOwnerGoneHandler([self](long cc) {
        if (self)
            self->ownerGone(cc);
    });
    services_.clipboard.setSaveRequestHandler([self](long cc, std::function<void(bool)> answer) {
        if (self)
            self->keepRequested(cc, std::move(answer));
        else
            answer(false);
    });
    // The monitor emits captured before changeSettled, so prepare has already set prepared_ when a
    // parked change is tried again below.
    connect(&monitor_, &ClipboardMonitor::captured, this, &ClipboardKeeper::prepare);
    connect(&monitor_, &ClipboardMonitor::changeSettled, this, [this](long cc) {
        if (servePending_ == cc)
            serveWhenReady(cc);
    });
}

ClipboardKeeper::~ClipboardKeeper()
{
    services_.clipboard.setOwnerGoneHandler(nullptr);
    services_.clipboard.setSaveRequestHandler(nullptr);
}

void ClipboardKeeper::prepare(long changeCount)
{
    const ClipboardStore& store = services_.store;
    // Another program's copy is on the clipboard: a file copied for an earlier paste of ours is not.
    store.releasePasteCopy();
    const auto& kept = monitor_.kept();
    // captured is also emitted when the store kept no clip, and kept() then still names an earlier
    // change: with 13 captured and kept() at 12 there is nothing to prepare.
    if (!kept || kept->changeCount != changeCount)
        return;
    const auto item = std::find_if(store.items().begin(), store.items().end(),
                                   [&kept](const ClipItem& clip) { return clip.id == kept->clipID; });
    if (item == store.items().end())
        return;
    // Each preparation fills its own Prepared, which its callbacks hold, so one still running for
    // an older copy cannot write into its successor's content.
    auto prepared = std::make_shared<Prepared>();
    prepared->changeCount = changeCount;
    prepared->clipID = kept->clipID;
    prepared_ = prepared;
    auto make = [prepared, clip = *item, folders = store.contentFolders(), picture = store.heldPicture(*item)] {
        prepared->content = ClipboardContent::make(clip, false, folders, picture);
    };
    QPointer<ClipboardKeeper> self(this);
    // The ready flag is what readers test before they look at content, which make may still be
    // writing.
    auto ready = [self, prepared] {
        prepared->ready = true;
        if (self && self->servePending_ == prepared->changeCount)
            self->serveWhenReady(prepared->changeCount);
    };
    if (!services_.offMainThread) {
        make();
        ready();
        return;
    }
    services_.offMainThread(std::move(make), std::move(ready));
}

void ClipboardKeeper::ownerGone(long changeCount) { serveWhenReady(changeCount); }

void ClipboardKeeper::serveWhenReady(long changeCount)
{
    // Cleared first, and set again below only while something is still awaited; a newer change on
    // the clipboard ends the wait.
    servePending_.reset();
    if (services_.clipboard.changeCount() != changeCount)
        return;
    const bool contentComing = prepared_ && prepared_->changeCount == changeCount && !prepared_->ready;
    if (!monitor_.settled(changeCount) || contentComing) {
        // If change 12 is still being captured, changeSettled brings it back here; if only its
        // content is missing, the ready callback in prepare does.
        servePending_ = changeCount;
        return;
    }
    serveKept(changeCount, "the copying program quit");
}

void ClipboardKeeper::keepRequested(long changeCount, std::function<void(bool)> answer)
{
    // The watcher may not have seen this copy yet: look now, and wait a moment for its verdict.
    monitor_.checkNow();
    awaitVerdict(changeCount, services_.scheduler.clock().now() + verdictTimeout, std::move(answer));
}

void ClipboardKeeper::awaitVerdict(long changeCount, double deadline, std::function<void(bool)> answer)
{
    // Serving comes before the settled test, because a change whose clip was kept is settled too
    // and would otherwise be refused.
    if (serveKept(changeCount, "the copying program asked us to keep it")) {
        answer(true);
        return;
    }
    if (monitor_.settled(changeCount) || services_.clipboard.changeCount() != changeCount
        || services_.scheduler.clock().now() >= deadline) {
        answer(false);
        return;
    }
    QPointer<ClipboardKeeper> self(this);
    // At 0.05 s a try, the 1.5 s limit allows about 30 tries. The answer travels with the task, so
    // the asking program gets its reply from whichever try ends the wait.
    services_.scheduler.schedule(verdictPoll, [self, changeCount, deadline, answer = std::move(answer)] {
        if (self)
            self->awaitVerdict(changeCount, deadline, answer);
        else
            answer(false);
    });
}

bool ClipboardKeeper::serveKept(long changeCount, const char* why)
{
    const auto& kept = monitor_.kept();
    if (!kept || kept->changeCount != changeCount || services_.clipboard.changeCount() != changeCount)
        return false;
    ClipboardStore& store = services_.store;
    // The content made ready for it, else made here (the clip was kept a moment ago, or the file it
    // offered went meanwhile).
    std::optional<ClipboardContent> made;
    // Points into prepared_ or into made, which is declared outside the loop so that it lives
    // until the write.
    const ClipboardContent* content = nullptr;
    if (prepared_ && prepared_->ready && prepared_->changeCount == changeCount && prepared_->clipID == kept->clipID
        && !(prepared_->content && prepared_->content->stale())) {
        // A preparation that ended without content is not repeated: content stays null and the
        // change is not served.
        if (prepared_->content)
            content = &*prepared_->content;
    } else {
        for (const auto& item : store.items())
            if (item.id == kept->clipID
                && (made = ClipboardContent::make(item, false, store.contentFolders(), store.heldPicture(item))))
                content = &*made;
    }
    if (!content || !store.writeOwnContent(content->mimeData()))
        return false;
    if (services_.captureLog) {
        const QString reason = QString::fromLatin1(why);
        services_.captureLog([changeCount, reason] {
            return QStringLiteral("cc=%1 %2 — Morvel keeps the clip on the clipboard").arg(changeCount).arg(reason);
        });
    }
    return true;
}

}
