#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/popup/ClipListModel.h"
#include "app/popup/HoverReadModel.h"
#include "app/popup/PopupServices.h"

namespace morvel {

class CardDrag;
class CardMenu;
class CardPictureSizes;
class ClipPicker;
class PopupSearch;
class PopupSelection;
class PopupTips;
class PopupTransition;

// The row of clip cards: the clips the search leaves, each card as wide as its picture and
// numbered in the selection, and what the cards' gestures do (a click pastes or selects, a press
// held selects, a right click opens the card's menu, a drag takes clips out, a rest opens a long
// text for reading). ClipStrip.qml draws it. Main thread only.
class ClipStripModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the popup view")
    Q_PROPERTY(morvel::ClipListModel* rows READ rows CONSTANT)
    Q_PROPERTY(morvel::HoverReadModel* hoverRead READ hoverRead CONSTANT)
    Q_PROPERTY(double cardWidth MEMBER cardWidth CONSTANT)
    Q_PROPERTY(double cardHeight MEMBER cardHeight CONSTANT)
    Q_PROPERTY(double cardSpacing MEMBER cardSpacing CONSTANT)
    Q_PROPERTY(bool offersCopy READ offersCopy CONSTANT)
    Q_PROPERTY(int clockTick READ clockTick NOTIFY clockTickChanged)
    Q_PROPERTY(bool isMultiSelect READ isMultiSelect NOTIFY isMultiSelectChanged)
    Q_PROPERTY(QString coachTileID READ coachTileIDText NOTIFY coachChanged)
    Q_PROPERTY(bool showsCoach READ showsCoach NOTIFY coachChanged)
    // The card tip on the coach card: "basics", "copy" or empty.
    Q_PROPERTY(QString coachKind READ coachKind NOTIFY coachChanged)
    // The helper tip on a card: the card, the tip's raw name and its action's title (empty: none).
    Q_PROPERTY(QString helperClipID READ helperClipID NOTIFY coachChanged)
    Q_PROPERTY(QString helperKind READ helperKind NOTIFY coachChanged)
    Q_PROPERTY(QString helperActionTitle READ helperActionTitle NOTIFY coachChanged)

public:
    // What the cards' gestures go to.
    struct Parts {
        PopupSearch& search;
        PopupSelection& selection;
        ClipPicker& picker;
        PopupTips& tips;
        CardMenu& menu;
        CardDrag& drag;
    };

    ClipStripModel(const PopupServices& services, PopupTransition& transition, Parts parts, HoverReadModel& hoverRead,
                   CardPictureSizes& pictureSizes, bool isPasteBoard, QObject* parent = nullptr);

    // Card metrics, in points.
    const double cardWidth = 150;
    const double cardHeight = 160;
    const double cardSpacing = 12;
    const double maxTileWidth = 300;

    ClipListModel* rows();
    HoverReadModel* hoverRead() { return &hoverRead_; }
    bool offersCopy() const { return !isPasteBoard_; }
    int clockTick() const { return clockTick_; }
    bool isMultiSelect() const;
    QString coachTileIDText() const;
    bool showsCoach() const;
    QString coachKind() const;
    QString helperClipID() const;
    QString helperKind() const;
    QString helperActionTitle() const;

    // A card's width: a picture's (or a video's, a link's preview) at the card's height, within
    // the card widths; a text's the card width.
    double tileWidth(const ClipItem& item) const;
    // Whether the card of a clip may open wider for reading while the pointer rests on it.
    bool canGrowForReading(const Uuid& id) const;
    // Waits until the picture sizes asked for so far are known (tests and benchmarks).
    void waitForPictureSizes();
    // The minute's tick: the cards' ages follow it.
    void tick();
    // The strip starts again at its first card.
    void reset();
    // A click or Ctrl+digit on a card: pastes its clip, or toggles it in multi-select.
    void pick(const ClipItem& item);
    const Uuid& resetID() const { return resetID_; }

    Q_INVOKABLE void tapCard(const QString& id);
    Q_INVOKABLE void longPressCard(const QString& id);
    Q_INVOKABLE void copyCard(const QString& id);
    Q_INVOKABLE void removeCard(const QString& id);
    Q_INVOKABLE void extractText(const QString& text);
    Q_INVOKABLE void hoverCard(const QString& id, double x, double y);
    Q_INVOKABLE void leaveCard(const QString& id);
    Q_INVOKABLE void coachShown(const QString& id);
    Q_INVOKABLE void helperAction(const QString& id);
    // The close button of a card's tip ("basics", "copy" or "helper").
    Q_INVOKABLE void closeTip(const QString& which);
    // A card came into view `offset` cards from the start.
    Q_INVOKABLE void cardAppeared(int offset);
    // The cards in view reach `offset` cards from the start (more rows come near the last).
    Q_INVOKABLE void cardsShownTo(int offset);
    Q_INVOKABLE void dragCard(const QString& id, QObject* card = nullptr);
    Q_INVOKABLE void showCardMenu(const QString& id, double globalX, double globalY);
    // The menu of a card's reminder badge.
    Q_INVOKABLE void showReminderMenu(const QString& id, double globalX, double globalY);

signals:
    void clockTickChanged();
    void isMultiSelectChanged();
    void coachChanged();
    void resetRequested();

private:
    ClipListModel::RowState rowState(const ClipItem& item) const;
    void refreshRows();

    const PopupServices& services_;
    PopupTransition& transition_;
    Parts parts_;
    HoverReadModel& hoverRead_;
    CardPictureSizes& pictureSizes_;
    const bool isPasteBoard_;
    int clockTick_ = 0;
    Uuid resetID_;
};

}
