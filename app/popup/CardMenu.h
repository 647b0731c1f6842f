#pragma once
#include <QObject>
#include <QString>

#include "app/popup/MenuEntry.h"
#include "app/popup/PopupServices.h"

#include <string>

namespace morvel {

class ClipPicker;
class HoverReadModel;
class PopupSelection;
class PopupTransition;

// The menu of a card (a right click): copying, previewing, selecting, the note, the link's and
// the picture's entries, the pinboards, sensitivity and deleting. Each entry looks its clip up
// again when chosen, so a clip gone meanwhile makes it do nothing. Main thread only.
class CardMenu final : public QObject {
    Q_OBJECT

public:
    CardMenu(const PopupServices& services, PopupTransition& transition, ClipPicker& picker, PopupSelection& selection,
             HoverReadModel& hoverRead, bool isPasteBoard, QObject* parent = nullptr);

    MenuSpec menu(const ClipItem& item);
    // Shows the menu of the clip of `id` at a point of the screen.
    void show(const QString& id, QPointF globalPosition);
    // The menu of the clip's reminder badge, where the reminders give one.
    void showReminderMenu(const QString& id, QPointF globalPosition);
    // A card that can open for reading by its menu (a text that is neither a colour nor SVG markup).
    static bool canPreview(const ClipItem& item);

    void saveImageToDisk(const std::string& filename, bool isSVG);
    void saveVideoToDisk(const std::string& filename);

private:
    void savePayload(const QString& folder, const std::string& filename, const QString& title);

    const PopupServices& services_;
    PopupTransition& transition_;
    ClipPicker& picker_;
    PopupSelection& selection_;
    HoverReadModel& hoverRead_;
    const bool isPasteBoard_;
};

}
