/*
 * Runs a drag of clips out of the popup from the press to the drop. dragCard() asks
 * itemsForPress() what the press carries, gives those clips to the MultiDragBridge and waits in
 * run() while a timer reports the pointer to the bridge. The bridge gets startDrag() first, then
 * movedTo() as often as the timer fires, then endedAt() with the outcome. The services, selection
 * and hover model are held by reference and must outlive this object.
 */
#include "app/popup/CardDrag.h"
#include "app/popup/HoverReadModel.h"
#include "app/popup/PopupSelection.h"

#include "app/store/ClipboardStore.h"
#include "core/paste/MultiDragPolicy.h"
#include "platform/time/Scheduler.h"

#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QQuickItem>
#include <QQuickWindow>

namespace morvel {

CardDrag::CardDrag(const PopupServices& services, PopupSelection& selection, HoverReadModel& hoverRead,
                   bool isPasteBoard, QObject* parent)
    : QObject(parent)
    , services_(services)
    , selection_(selection)
    , hoverRead_(hoverRead)
    , multiDrag_(services, isPasteBoard)
{
}

bool CardDrag::run(MultiDragBridge::Drag drag)
{
    if (performDrag)
        return performDrag(std::move(drag));
    auto* qdrag = new QDrag(this);
    // Ownership of the data passes to the QDrag here, hence release().
    qdrag->setMimeData(drag.data.release());
    if (!drag.picture.isNull()) {
        qdrag->setPixmap(QPixmap::fromImage(drag.picture));
        qdrag->setHotSpot(drag.hotSpot.toPoint());
    }
    // Copy only: a file manager would otherwise move the payload out of the store.
    const bool taken = qdrag->exec(Qt::CopyAction) != Qt::IgnoreAction;
    // Deletion waits for the event loop, so the object does not vanish while Qt's own drag
    // handling may still refer to it.
    qdrag->deleteLater();
    return taken;
}

void CardDrag::dragCard(const QString& id, QObject* card)
{
    const ClipItem* pressed = services_.clip(id);
    if (!pressed)
        return;
    const auto* item = qobject_cast<QQuickItem*>(card);
    // Stays an empty rectangle when no card is given or the card is in no window.
    const QRectF ownWindow = item && item->window() ? QRectF(item->window()->frameGeometry()) : QRectF();
    const auto pointer = [this] { return services_.pointerPosition ? services_.pointerPosition() : QCursor::pos(); };

    std::vector<ClipItem> clips;
    // The clips are copied, so the drag does not depend on pointers into the store while its event
    // loop runs. itemsForPress() also closes an open card, even when it returns nothing.
    for (const ClipItem* each : itemsForPress(pressed->id))
        clips.push_back(*each);
    if (clips.empty()) {
        // Outside multi-select a card that is not text drags its own file.
        if (MultiDragPolicy::usesNativeDrag(pressed->content.isText(), selection_.multiSelectMode()))
            return;
        int missing = 0;
        const auto payload = MultiDragBridge::payload(services_.store, {*pressed}, missing);
        // A lone file is dragged without a picture, and the outcome is not needed because
        // startDrag() was never called on the bridge.
        run({MultiDragBridge::dropData(payload, true), {}, {}});
        return;
    }
    auto drag = multiDrag_.startDrag(clips);
    if (!drag)
        return;
    // The pointer is followed while the drag runs its own event loop; the timer ends with it.
    Scheduler::Token sampling = 0;
    // Each run schedules the next one and stores its token in sampling, so cancel() below hits the
    // run still pending. The function captures locals by reference, itself included, and must
    // therefore be cancelled before this method returns.
    std::function<void()> sample = [&] {
        multiDrag_.movedTo(pointer(), ownWindow);
        sampling = services_.scheduler.schedule(pointerSampling, sample);
    };
    sampling = services_.scheduler.schedule(pointerSampling, sample);
    const bool taken = run(std::move(*drag));
    services_.scheduler.cancel(sampling);
    // Comes after the cancel, so the bridge gets no movedTo() once it has been told that the drag
    // ended.
    multiDrag_.endedAt(pointer(), taken, ownWindow);
}

std::vector<const ClipItem*> CardDrag::itemsForPress(const Uuid& pressed)
{
    // An open card closes before the drag.
    hoverRead_.close();
    const ClipItem* item = services_.clip(pressed);
    const bool multiSelect = selection_.multiSelectMode();
    if (!item || !MultiDragPolicy::usesNativeDrag(item->content.isText(), multiSelect))
        return {};
    std::vector<const ClipItem*> items;
    // Outside multi-select an empty selection is passed on. Ids whose clip no longer exists are
    // skipped, so the result can be shorter than the selection.
    for (const Uuid& id :
         MultiDragPolicy::dragged(pressed, multiSelect ? selection_.selectionOrder() : std::vector<Uuid>{}))
        if (const ClipItem* each = services_.clip(id))
            items.push_back(each);
    return items;
}

}
