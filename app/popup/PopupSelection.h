#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "app/popup/MenuEntry.h"
#include "app/popup/PopupServices.h"

#include <vector>

namespace morvel {

class ClipPicker;
class PopupSearch;
class PopupTransition;

// Multi-select: the mode, the clips picked in order, and what the multi-select footer does with
// them (paste them in order or as a mood board, put them on a pinboard, delete them). The header's
// select button and the multi-select footer draw it. Main thread only.
class PopupSelection final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the popup view")
    Q_PROPERTY(bool multiSelectMode READ multiSelectMode NOTIFY multiSelectModeChanged)
    Q_PROPERTY(int count READ count NOTIFY countsChanged)
    // Selected clips that are pictures (images and SVGs): what a mood board holds.
    Q_PROPERTY(int pictureCount READ orderedSelectionVisualCount NOTIFY countsChanged)
    Q_PROPERTY(bool moodBoardHovering READ moodBoardHovering WRITE setMoodBoardHovering NOTIFY moodBoardHoveringChanged)

public:
    PopupSelection(const PopupServices& services, PopupTransition& transition, PopupSearch& search, ClipPicker& picker,
                   bool isPasteBoard, QObject* parent = nullptr);

    bool multiSelectMode() const { return multiSelectMode_; }
    void setMultiSelectMode(bool on);
    const std::vector<Uuid>& selectionOrder() const { return selectionOrder_; }
    void setSelectionOrder(std::vector<Uuid> order);
    int count() const { return static_cast<int>(selectionOrder_.size()); }
    // A clip's place in the selection from 1; 0 when it is not selected.
    int positionOf(const Uuid& id) const;
    bool moodBoardHovering() const { return moodBoardHovering_; }
    void setMoodBoardHovering(bool hovering);

    // The selected clips still in the store, in the order they were picked.
    std::vector<const ClipItem*> orderedSelection() const;
    int orderedSelectionVisualCount() const;
    // Selected cards that a mood board leaves out are dimmed while its action is hovered.
    bool moodBoardDimmed(const ClipItem& item) const;

    void toggleSelection(const ClipItem& item);
    // A long press: starts multi-select with the clip, or toggles it.
    void beginOrToggleSelection(const ClipItem& item);
    // A new search or category empties the selection, animated.
    void clearAnimated();

    Q_INVOKABLE void toggleMultiSelect();
    Q_INVOKABLE void exitMultiSelect();
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void deleteSelection();
    Q_INVOKABLE void pasteSequentially(bool sendEach);
    Q_INVOKABLE void pasteMoodBoard();
    Q_INVOKABLE void showPinboardMenu(double globalX, double globalY);
    // The pinboards to put the selection on, and a new one.
    MenuSpec pinboardMenu();

signals:
    void multiSelectModeChanged();
    void selectionOrderChanged();
    // The counts the footer shows (the selection, or the clips it names).
    void countsChanged();
    void moodBoardHoveringChanged();

private:
    const PopupServices& services_;
    PopupTransition& transition_;
    PopupSearch& search_;
    ClipPicker& picker_;
    const bool isPasteBoard_;
    bool multiSelectMode_ = false;
    std::vector<Uuid> selectionOrder_;
    bool moodBoardHovering_ = false;
};

}
