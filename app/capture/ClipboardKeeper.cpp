#include "app/capture/ClipboardKeeper.h"

#include "app/capture/ClipboardMonitor.h"
#include "app/store/ClipboardStore.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/Scheduler.h"

#include <QPointer>

namespace morvel {

ClipboardKeeper::ClipboardKeeper(CaptureServices services, ClipboardMonitor& monitor, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , monitor_(monitor)
{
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
}

ClipboardKeeper::~ClipboardKeeper()
{
    services_.clipboard.setOwnerGoneHandler(nullptr);
    services_.clipboard.setSaveRequestHandler(nullptr);
}

void ClipboardKeeper::ownerGone(long changeCount) { serveKept(changeCount, "the copying program quit"); }

void ClipboardKeeper::keepRequested(long changeCount, std::function<void(bool)> answer)
{
    // The watcher may not have seen this copy yet: look now, and wait a moment for its verdict.
    monitor_.checkNow();
    awaitVerdict(changeCount, services_.scheduler.clock().now() + verdictTimeout, std::move(answer));
}

void ClipboardKeeper::awaitVerdict(long changeCount, double deadline, std::function<void(bool)> answer)
{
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
    for (const auto& item : store.items()) {
        if (item.id != kept->clipID)
            continue;
        if (!store.writeToPasteboard(item, false, false))
            return false;
        if (services_.captureLog) {
            const QString reason = QString::fromLatin1(why);
            services_.captureLog([changeCount, reason] {
                return QStringLiteral("cc=%1 %2 — Morvel keeps the clip on the clipboard").arg(changeCount).arg(reason);
            });
        }
        return true;
    }
    return false;
}

}
