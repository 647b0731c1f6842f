#pragma once
#include <QObject>
#include <QString>

#include "app/popup/MultiDragBridge.h"
#include "app/popup/PopupServices.h"

#include <functional>
#include <vector>

namespace morvel {

class HoverReadModel;
class PopupSelection;

// Dragging cards out of the strip: a card that is not text drags its own file; a text card, or
// any card of the selection in multi-select, drags the clips the press carries (MultiDragBridge).
// Main thread only.
class CardDrag final : public QObject {
    Q_OBJECT

public:
    // How often the pointer is looked at while a drag runs (the drag reports nothing outside our
    // windows).
    static constexpr double pointerSampling = 0.03;

    CardDrag(const PopupServices& services, PopupSelection& selection, HoverReadModel& hoverRead, bool isPasteBoard,
             QObject* parent = nullptr);

    // The pointer moved past the drag threshold with the button down on a card (an item in the
    // view's window): drags the clips the press carries out of the popup, until the drop.
    void dragCard(const QString& id, QObject* card = nullptr);
    // The clips a drag of several carries from the pressed card (text cards, or any card in
    // multi-select); none where the card's own drag of its file serves the press.
    std::vector<const ClipItem*> itemsForPress(const Uuid& pressed);

    // Runs a drag until the drop (a QDrag) and says whether a program took it; tests replace it to
    // read the data and answer for the drop.
    std::function<bool(MultiDragBridge::Drag drag)> performDrag;

private:
    bool run(MultiDragBridge::Drag drag);

    const PopupServices& services_;
    PopupSelection& selection_;
    HoverReadModel& hoverRead_;
    MultiDragBridge multiDrag_;
};

}
