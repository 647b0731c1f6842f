/*
 * Lets a test drive pasting and read its state over the session bus, once an environment variable
 * asks for it. The paste calls check their arguments against the store's list, hand the work to
 * the simulator or the runner and report whether it was handed over. The remaining calls change
 * nothing themselves and answer with short texts that a test can poll.
 */
#include "app/capture/CaptureTestHooks.h"

#include "app/capture/Capture.h"
#include "app/capture/ClipboardMonitor.h"
#include "app/capture/PasteSimulator.h"
#include "app/capture/PasteTargetResolver.h"
#include "app/capture/SequentialPasteRunner.h"
#include "app/store/ClipboardStore.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/windows/ActiveWindowTracker.h"
#include "platform/time/Scheduler.h"

#include <QDBusConnection>

namespace morvel {

CaptureTestHooks::CaptureTestHooks(Capture& capture, ClipboardStore& store, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , capture_(capture)
    , store_(store)
    , scheduler_(scheduler)
{
}

bool CaptureTestHooks::registerIfAsked()
{
    if (qEnvironmentVariable("MORVEL_TEST_HOOKS") != QStringLiteral("1"))
        return false;
    // The result is false as well when the session bus is not connected or the path is already
    // taken.
    return QDBusConnection::sessionBus().registerObject(QStringLiteral("/com/velquor/morvel/test"), this,
                                                        QDBusConnection::ExportScriptableSlots);
}

bool CaptureTestHooks::PasteRecent(int index, bool plainOnly)
{
    // With three items, 0 to 2 pass; -1 is refused before the cast could turn it into a huge
    // number.
    if (index < 0 || static_cast<std::size_t>(index) >= store_.items().size())
        return false;
    // A copy, so that the item stays valid even if the store's list changes during the write.
    const ClipItem item = store_.items()[static_cast<std::size_t>(index)];
    // Taken before the clipboard is written, so the simulator gets the moment of the pick and not
    // that of the finished write.
    const double pickedAt = scheduler_.clock().now();
    if (!store_.writeToClipboard(item, plainOnly, false))
        return false;
    capture_.simulator().pasteWhenReady(capture_.windows().previousForeignWindow(), pickedAt, nullptr);
    return true;
}

QString CaptureTestHooks::PasteTarget()
{
    const std::string_view name = nameOf(pasteTargetKindNames, capture_.targets().current());
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

bool CaptureTestHooks::PasteInOrder(int count, bool sendEach)
{
    if (count < 1 || static_cast<std::size_t>(count) > store_.items().size())
        return false;
    std::vector<ClipItem> items(store_.items().begin(), store_.items().begin() + count);
    // The runner gets the chosen items back to front: from a list A, B, C, a count of 2 takes A, B
    // and hands over B, A.
    std::reverse(items.begin(), items.end());
    capture_.runner().start(items, sendEach, capture_.windows().previousForeignWindow());
    return true;
}

QString CaptureTestHooks::PasteInOrderState()
{
    const auto& state = capture_.runner().state();
    const std::string_view phase = nameOf(SequentialPasteRunner::phaseNames, state.phase);
    // The phase's name, then the progress: after two of five items the text ends in 2/5.
    return QStringLiteral("%1 %2/%3")
        .arg(QString::fromLatin1(phase.data(), static_cast<qsizetype>(phase.size())))
        .arg(state.completed)
        .arg(state.total);
}

QString CaptureTestHooks::ClipboardChange()
{
    // Read once, so that the number in the answer and the settled or pending beside it refer to
    // the same change, as in 42:settled.
    const long change = capture_.clipboard().changeCount();
    return QStringLiteral("%1:%2").arg(change).arg(capture_.monitor().settled(change) ? QStringLiteral("settled")
                                                                                      : QStringLiteral("pending"));
}

}
