#pragma once
#include "app/popup/PopupServices.h"
#include "app/store/ClipItem.h"
#include "core/base/NamedEnum.h"
#include "core/paste/MultiDragPolicy.h"
#include "platform/windows/ActiveWindowTracker.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace morvel {

class ClipboardStore;

// One drag of several clips out of the popup or the paste board: what it carries, the hint that
// follows the pointer, and what the end of the drag does. With paste access the texts are not
// dropped but pasted into the program under the pointer once the drag ends; otherwise the drop
// carries the texts joined and the clips' files. Main thread only.
class MultiDragBridge {
public:
    // The type only this program knows: a drag carrying nothing else is refused everywhere.
    static constexpr const char* privateType = "application/x-morvel-clips";
    static constexpr int pictureSide = 64;
    static constexpr int stackStep = 4;
    // Squared distance in pixels the pointer moves before the program under it is looked up again.
    static constexpr double lookupDistanceSquared = 64;
    static constexpr double popupCloseDelay = 0.35;
    static constexpr double textAfterFilesDelay = 0.45;
    static constexpr EnumNames<MultiDragPolicy::Delivery, 3> deliveryNames{{
        {MultiDragPolicy::Delivery::drop, "drop"},
        {MultiDragPolicy::Delivery::paste, "paste"},
        {MultiDragPolicy::Delivery::dropFilesThenPasteText, "dropFilesThenPasteText"},
    }};

    // What a drag offers and how it looks.
    struct Drag {
        std::unique_ptr<QMimeData> data;
        QImage picture;
        QPointF hotSpot;
    };

    MultiDragBridge(const PopupServices& services, bool inPasteBoard) : services_(services), inPasteBoard_(inPasteBoard)
    {
    }

    // Prepares the drag of the clips (nothing to carry: none) and notes what its end will need.
    std::optional<Drag> startDrag(const std::vector<ClipItem>& clips);
    // The pointer at `at` (Qt's global coordinates) during the drag; `ownWindow` the frame of the
    // window the drag came from.
    void movedTo(QPointF at, const QRectF& ownWindow);
    // The drag ended at `at`; `taken` when a program accepted the drop.
    void endedAt(QPointF at, bool taken, const QRectF& ownWindow);

    MultiDragPolicy::Delivery delivery() const { return delivery_; }

    // The pictures of the drag (the first five for a paste, else the text's and the files').
    std::vector<QImage> pictures(const MultiDragPolicy::Payload& payload, const std::vector<ClipItem>& clips) const;
    // Up to five pictures stacked, each a step lower and to the right of the one before.
    static QImage stacked(const std::vector<QImage>& pictures);

    // What the clips give a drop: texts, and the files that can be read (`missing` counts the
    // others).
    static MultiDragPolicy::Payload payload(ClipboardStore& store, const std::vector<ClipItem>& clips, int& missing);
    // The payload as a drop offers it: the joined text (when `withText`) and the files' URLs.
    static std::unique_ptr<QMimeData> dropData(const MultiDragPolicy::Payload& payload, bool withText);

private:
    bool canPaste() const;
    QImage preview(const ClipItem& clip) const;
    QImage preview(const std::string& fileURL, const std::vector<ClipItem>& clips) const;
    void paste(const std::vector<ClipItem>& clips, const WindowInfo& target, double after);
    void warn(const std::string& message) const;
    void cleanUp();

    const PopupServices& services_;
    bool inPasteBoard_ = false;
    int missingFiles_ = 0;
    bool draggedText_ = false;
    int draggedFiles_ = 0;
    std::vector<ClipItem> draggedClips_;
    MultiDragPolicy::Delivery delivery_ = MultiDragPolicy::Delivery::drop;
    std::vector<ClipItem> textClips_;
    QPointF lastHintPoint_;
    std::optional<WindowInfo> hintTarget_;
};

}
