#pragma once
#include <QObject>
#include <QPointF>
#include <QString>

#include "core/base/Uuid.h"
#include "core/popup/HoverReadPolicy.h"
#include "platform/time/Scheduler.h"

#include <functional>
#include <optional>

namespace morvel {

// Hover-to-read of the strip's cards: the cards report the pointer, a 0.05 s poll of the policy
// decides which card is open, and the open card is published. One per popup view.
class HoverReadModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString openID READ openIDText NOTIFY openIDChanged)
    Q_PROPERTY(bool pointerOverExpandedCard READ pointerOverExpandedCard NOTIFY pointerOverExpandedCardChanged)
public:
    static constexpr double pollInterval = 0.05;

    explicit HoverReadModel(Scheduler& scheduler, QObject* parent = nullptr);
    ~HoverReadModel() override;

    const std::optional<Uuid>& openID() const { return openID_; }
    QString openIDText() const;
    // Asked on every tick for the hovered clip; answers false until set.
    std::function<bool(const Uuid&)> canGrow;

    // A point while the pointer moves over the card (in the card's coordinates), nothing when it leaves.
    void tileHover(const Uuid& id, std::optional<QPointF> point);
    void open(const Uuid& id);
    void close();
    bool timerRunning() const { return timer_ != 0; }

    // True while the pointer is over the open card, whichever popup view it belongs to.
    static bool pointerIsOverExpandedCard;
    bool pointerOverExpandedCard() const { return pointerIsOverExpandedCard; }

signals:
    void openIDChanged();
    void pointerOverExpandedCardChanged();

private:
    void startTimerIfNeeded();
    void tick();
    void publish();
    void setPointerOverExpandedCard(bool over);

    Scheduler& scheduler_;
    HoverReadPolicy policy_;
    std::optional<Uuid> openID_;
    std::optional<Uuid> hovered_;
    QPointF point_;
    Scheduler::Token timer_ = 0;
};

}
