#pragma once
#include <QObject>
#include <QString>

#include "app/popup/PopupServices.h"
#include "app/shell/tips/CardTips.h"
#include "app/shell/tips/TipEngine.h"
#include "core/tips/HelperTip.h"
#include "platform/time/Scheduler.h"

#include <functional>
#include <optional>
#include <string>

namespace morvel {

class HoverReadModel;
class PopupSearch;
class PopupSelection;

// The tips the popup shows: a card tip (the card's basics, or copying) on the first card that
// asks, and a helper tip about a feature a while after scrolling far or selecting several clips,
// on a card or at the header. One at a time; none on the paste board. Main thread only.
class PopupTips final : public QObject {
    Q_OBJECT

public:
    // The pause between what may call for a helper tip and the tip.
    static constexpr double helperPause = 0.8;

    PopupTips(const PopupServices& services, PopupSearch& search, PopupSelection& selection, HoverReadModel& hoverRead,
              bool isPasteBoard, QObject* parent = nullptr);
    ~PopupTips() override;

    const std::optional<Uuid>& coachTileID() const { return coachTileID_; }
    const std::optional<CardTips::Kind>& coachKind() const { return coachKind_; }
    const std::optional<HelperTip>& helperTip() const { return helperTip_; }
    const std::optional<QString>& helperActionTitle() const { return helperActionTitle_; }
    QString helperActionTitleText() const { return helperActionTitle_.value_or(QString()); }
    const std::optional<Uuid>& helperClipID() const { return helperClipID_; }
    bool pendingHelper() const { return pendingHelper_ != 0; }
    // Whether a card may show its card tip now.
    bool showsTileCoach() const;
    // The pinboard the pin tip offers: the first one, else "Favourites".
    QString pinTipBoard() const;

    // A card came into view `offset` cards from the start of the strip.
    void cardAppeared(int offset);
    // The selection changed in multi-select.
    void selectionChanged();
    // A card that may carry the card tip appeared.
    void showCoach(const Uuid& id);
    void showHelper(HelperTip tip, std::optional<Uuid> onCard);
    // The helper tip's action, on the card's clip (none: at the header).
    void runHelperAction(const ClipItem* item);
    // The tip engine's news of a tip: closing the shown helper tip or card tip dismisses it.
    void tipStatusChanged(const std::string& id, const TipStatus& status);
    void dismissCoach();
    // The close button of the shown card tip (`helper` false) or helper tip: closed for good.
    void closeShown(bool helper);
    // The helper tip on its way is not wanted (the popup hides).
    void cancelPending();

signals:
    void changed();

private:
    void afterAPause(std::function<void()> action);
    void setCoach(std::optional<Uuid> tile, std::optional<CardTips::Kind> kind, std::optional<HelperTip> tip,
                  std::optional<QString> actionTitle, std::optional<Uuid> clip);

    const PopupServices& services_;
    PopupSearch& search_;
    PopupSelection& selection_;
    HoverReadModel& hoverRead_;
    const bool isPasteBoard_;
    std::optional<Uuid> coachTileID_;
    std::optional<CardTips::Kind> coachKind_;
    std::optional<HelperTip> helperTip_;
    std::optional<QString> helperActionTitle_;
    std::optional<Uuid> helperClipID_;
    Scheduler::Token pendingHelper_ = 0;
};

}
