/*
 * Joins the search, selection, tips, picture sizes and hover reading into what the card strip
 * shows and does. The constructor gives the row model two callbacks into this object and connects
 * the parts' change signals to `refreshRows`, so row state is worked out when asked for and never
 * stored here. Gestures come in with a clip id as text, are turned into a clip or a `Uuid`, and go
 * on to the part that handles them. The parts are held by reference, so they have to outlive the
 * strip.
 */
#include "app/popup/ClipStripModel.h"
#include "app/popup/CardDrag.h"
#include "app/popup/CardMenu.h"
#include "app/popup/CardPictureSizes.h"
#include "app/popup/ClipPicker.h"
#include "app/popup/PopupSearch.h"
#include "app/popup/PopupSelection.h"
#include "app/popup/PopupTips.h"
#include "app/popup/PopupTransition.h"
#include "app/popup/TextOverflow.h"

#include "app/store/ClipboardStore.h"
#include "app/store/thumbnails/SVGRenderer.h"

#include <algorithm>

namespace morvel {

namespace {
// The text column of a card and its lines, as the card draws its text.
constexpr double readingTextWidth = 130;
// `canGrowForReading` measures with these two values, so they must change together with the card's
// text layout; otherwise cards would open for text that already fits, or stay shut over text that
// is cut off.
constexpr int readingLines = 6;
}

ClipStripModel::ClipStripModel(const PopupServices& services, PopupTransition& transition, Parts parts,
                               HoverReadModel& hoverRead, CardPictureSizes& pictureSizes, bool isPasteBoard,
                               QObject* parent)
    : QObject(parent)
    , services_(services)
    , transition_(transition)
    , parts_(parts)
    , hoverRead_(hoverRead)
    , pictureSizes_(pictureSizes)
    , isPasteBoard_(isPasteBoard)
    , resetID_(Uuid::random())
{
    // Both callbacks capture `this` and are stored in a model that the search provides, so that
    // model must not call them once the strip is gone.
    rows()->rowState = [this](const ClipItem& item) { return rowState(item); };
    rows()->searchQuery = [this] { return parts_.search.searchText(); };
    // An opened card changes its own width and expanded flag, and a newly known picture size
    // changes a tile's width; both are parts of `rowState`.
    connect(&hoverRead_, &HoverReadModel::openIDChanged, this, &ClipStripModel::refreshRows);
    connect(&pictureSizes_, &CardPictureSizes::known, this, &ClipStripModel::refreshRows);
    PopupSelection& selection = parts_.selection;
    // These signals change a row's selection number or dimming. They are looped over as member
    // pointers, since they share one signature and one slot.
    for (const auto change : {&PopupSelection::selectionOrderChanged, &PopupSelection::multiSelectModeChanged,
                              &PopupSelection::moodBoardHoveringChanged})
        connect(&selection, change, this, &ClipStripModel::refreshRows);
    // The same signal is connected a second time because the `isMultiSelect` property needs its
    // own notification besides the refreshed rows.
    connect(&selection, &PopupSelection::multiSelectModeChanged, this, &ClipStripModel::isMultiSelectChanged);
    // One signal stands for the six coach and helper properties, so they are all read again
    // whenever any tip changes.
    connect(&parts_.tips, &PopupTips::changed, this, &ClipStripModel::coachChanged);
}

ClipListModel* ClipStripModel::rows() { return parts_.search.filteredModel(); }

bool ClipStripModel::isMultiSelect() const { return parts_.selection.multiSelectMode(); }

QString ClipStripModel::coachTileIDText() const
{
    const auto& id = parts_.tips.coachTileID();
    return id ? QString::fromStdString(id->toString()) : QString();
}

bool ClipStripModel::showsCoach() const { return parts_.tips.showsTileCoach(); }

QString ClipStripModel::coachKind() const
{
    const auto& kind = parts_.tips.coachKind();
    if (!kind)
        return {};
    return *kind == CardTips::Kind::basics ? QStringLiteral("basics") : QStringLiteral("copy");
}

QString ClipStripModel::helperClipID() const
{
    const auto& id = parts_.tips.helperClipID();
    // The id is given only while there is also a helper tip, so no card is marked for a tip that
    // has gone.
    return id && parts_.tips.helperTip() ? QString::fromStdString(id->toString()) : QString();
}

QString ClipStripModel::helperKind() const
{
    const auto& tip = parts_.tips.helperTip();
    if (!tip)
        return {};
    const std::string_view name = toString(*tip);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString ClipStripModel::helperActionTitle() const { return parts_.tips.helperActionTitleText(); }

// MARK: The cards

ClipListModel::RowState ClipStripModel::rowState(const ClipItem& item) const
{
    ClipListModel::RowState state;
    const bool open = hoverRead_.openID() == item.id;
    // An open card takes one more card and the gap between: a text card goes from 150 to 150 + 150
    // + 12 = 312.
    state.tileWidth = tileWidth(item) + (open ? cardWidth + cardSpacing : 0);
    state.selectionIndex = parts_.selection.positionOf(item.id);
    state.expanded = open;
    state.dimmed = parts_.selection.moodBoardDimmed(item);
    return state;
}

void ClipStripModel::refreshRows() { rows()->rowStatesChanged(); }

double ClipStripModel::tileWidth(const ClipItem& item) const
{
    const auto aspect = pictureSizes_.aspect(item);
    // A clip with no known aspect gets the plain card width; when a size becomes known, the signal
    // connected in the constructor has the rows read again.
    if (!aspect)
        return cardWidth;
    // The height used is 160 - 28 = 132. An aspect of 1.5 gives 198; 0.5 gives 66, raised to 150;
    // 3 gives 396, cut to 300.
    return std::clamp((cardHeight - 28) * *aspect, cardWidth, maxTileWidth);
}

bool ClipStripModel::canGrowForReading(const Uuid& id) const
{
    // The quick refusals come first, and the text is measured only when nothing else has decided.
    // In multi-select a click toggles the card, so none opens for reading.
    if (isPasteBoard_ || parts_.selection.multiSelectMode())
        return false;
    const ClipItem* item = services_.clip(id);
    if (!item || item->isSensitive || !item->content.isText())
        return false;
    // Links may open whatever their length, so this comes before the overflow test.
    if (item->category == ClipCategory::link)
        return true;
    // Colours and SVG sources are text too, but are refused even when they are too long for the
    // card.
    if (item->category == ClipCategory::color || SVGRenderer::looksLikeSVG(item->content.text()))
        return false;
    return TextOverflow::exceedsCard(item->id, item->content.text(), readingTextWidth, readingLines);
}

void ClipStripModel::waitForPictureSizes() { pictureSizes_.waitForReads(); }

void ClipStripModel::tick()
{
    // The count carries no time of its own; what matters is that it differs, so that bindings on
    // `clockTick` are evaluated again.
    ++clockTick_;
    emit clockTickChanged();
}

void ClipStripModel::reset()
{
    // The new id is set before the signal, so that a handler reading `resetID()` already sees it.
    resetID_ = Uuid::random();
    emit resetRequested();
}

// MARK: Gestures

void ClipStripModel::pick(const ClipItem& item)
{
    if (parts_.selection.multiSelectMode()) {
        // The transition is started before the selection changes, the same order as in
        // `longPressCard` and `removeCard`.
        transition_.animate(120);
        parts_.selection.toggleSelection(item);
    } else {
        parts_.picker.pasteSingle(item);
    }
}

void ClipStripModel::tapCard(const QString& id)
{
    // An id with no clip is ignored, as a card may still send a gesture after its clip has left
    // the store.
    if (const ClipItem* item = services_.clip(id))
        pick(*item);
}

void ClipStripModel::longPressCard(const QString& id)
{
    if (const ClipItem* item = services_.clip(id)) {
        transition_.animate(150);
        parts_.selection.beginOrToggleSelection(*item);
    }
}

void ClipStripModel::copyCard(const QString& id)
{
    // The same condition as `offersCopy()`, checked again here so that a call from the board does
    // nothing.
    if (isPasteBoard_)
        return;
    if (const ClipItem* item = services_.clip(id))
        parts_.picker.copyOnly(*item, services_.plainTextHeld(), QStringLiteral("Copied"));
}

void ClipStripModel::removeCard(const QString& id)
{
    // Only the id is needed, so the clip isn't looked up; text that doesn't parse as an id is
    // ignored.
    if (const auto parsed = Uuid::parse(id.toStdString())) {
        transition_.animate(150);
        services_.store.remove(*parsed);
    }
}

void ClipStripModel::extractText(const QString& text) { parts_.picker.pasteText(text); }

void ClipStripModel::hoverCard(const QString& id, double x, double y)
{
    if (isPasteBoard_)
        return;
    const auto parsed = Uuid::parse(id.toStdString());
    if (!parsed)
        return;
    // A coach mark goes when the pointer moves on to another card; none opens under it.
    const auto& coach = parts_.tips.coachTileID();
    if (coach && *coach != *parsed)
        parts_.tips.dismissCoach();
    // Asked again after the dismissal. With a coach mark on card A, moving to B dismisses it, and
    // B gets a position as usual if the mark has gone. While the pointer is on A, the hover is
    // passed on without a position, just as `leaveCard` does, which keeps the card from opening.
    if (parts_.tips.coachTileID())
        hoverRead_.tileHover(*parsed, std::nullopt);
    else
        hoverRead_.tileHover(*parsed, QPointF(x, y));
}

void ClipStripModel::leaveCard(const QString& id)
{
    if (const auto parsed = Uuid::parse(id.toStdString()))
        hoverRead_.tileHover(*parsed, std::nullopt);
}

void ClipStripModel::coachShown(const QString& id)
{
    if (const auto parsed = Uuid::parse(id.toStdString()))
        parts_.tips.showCoach(*parsed);
}

// The result of the lookup is passed on unchecked, so `runHelperAction` has to accept a null clip.
void ClipStripModel::helperAction(const QString& id) { parts_.tips.runHelperAction(services_.clip(id)); }

// Only "helper" picks the helper tip; "basics", "copy" and any other text close the coach tip.
void ClipStripModel::closeTip(const QString& which) { parts_.tips.closeShown(which == QLatin1String("helper")); }

void ClipStripModel::cardAppeared(int offset) { parts_.tips.cardAppeared(offset); }

// Goes to the search rather than the tips, because the search decides when further rows are
// needed.
void ClipStripModel::cardsShownTo(int offset) { parts_.search.cardShown(offset); }

void ClipStripModel::dragCard(const QString& id, QObject* card) { parts_.drag.dragCard(id, card); }

void ClipStripModel::showCardMenu(const QString& id, double globalX, double globalY)
{
    parts_.menu.show(id, QPointF(globalX, globalY));
}

void ClipStripModel::showReminderMenu(const QString& id, double globalX, double globalY)
{
    parts_.menu.showReminderMenu(id, QPointF(globalX, globalY));
}

}
