/*
 * Keeps the ids of the picked clips in pick order, apart from the multi-select flag, and runs the
 * footer's actions on them. Ids are held rather than clips, so a selection survives changes to the
 * store; each action looks the clips up again in the store's current list. Changes to the order
 * pass through one setter, which emits the signals the footer's counts depend on. An action that
 * completes empties the selection, while one refused or left without clips returns early and keeps
 * it.
 */
#include "app/popup/PopupSelection.h"
#include "app/popup/DeleteConfirmation.h"
#include "app/popup/ClipPicker.h"
#include "app/popup/PopupSearch.h"
#include "app/popup/PopupTransition.h"

#include "app/shell/tips/HelperTipStore.h"
#include "app/store/ClipboardStore.h"

#include <QMimeData>
#include <QPointer>
#include <algorithm>
#include <map>
#include <unordered_set>

namespace morvel {

namespace {

bool isPicture(const ClipItem& item)
{
    return item.content.kind() == ClipContent::Kind::image || item.content.kind() == ClipContent::Kind::svg;
}

// Copies by value: the pointers lead into the store's list and are good only while that list stays
// as it is.
std::vector<ClipItem> copies(const std::vector<const ClipItem*>& items)
{
    std::vector<ClipItem> result;
    result.reserve(items.size());
    for (const ClipItem* item : items)
        result.push_back(*item);
    return result;
}

}

PopupSelection::PopupSelection(const PopupServices& services, PopupTransition& transition, PopupSearch& search,
                               ClipPicker& picker, bool isPasteBoard, QObject* parent)
    : QObject(parent)
    , services_(services)
    , transition_(transition)
    , search_(search)
    , picker_(picker)
    , isPasteBoard_(isPasteBoard)
{
    // A selected clip deleted stays selected but is no longer counted among the pictures.
    connect(&services_.store, &ClipboardStore::itemsChanged, this, &PopupSelection::countsChanged);
}

// MARK: State

void PopupSelection::setMultiSelectMode(bool on)
{
    if (on == multiSelectMode_)
        return;
    multiSelectMode_ = on;
    emit multiSelectModeChanged();
}

// An equal order returns before any signal, so emptying an already empty selection is silent.
// Callers must pass a new list rather than edit the member first, or the comparison would find no
// change.
void PopupSelection::setSelectionOrder(std::vector<Uuid> order)
{
    if (order == selectionOrder_)
        return;
    selectionOrder_ = std::move(order);
    emit selectionOrderChanged();
    emit countsChanged();
}

// With A, B, C picked, C is found at index 2 and gives 3. The search is linear in the size of the
// selection.
int PopupSelection::positionOf(const Uuid& id) const
{
    const auto at = std::find(selectionOrder_.begin(), selectionOrder_.end(), id);
    return at == selectionOrder_.end() ? 0 : static_cast<int>(at - selectionOrder_.begin()) + 1;
}

void PopupSelection::setMoodBoardHovering(bool hovering)
{
    if (hovering == moodBoardHovering_)
        return;
    transition_.animate(150);
    moodBoardHovering_ = hovering;
    emit moodBoardHoveringChanged();
}

// MARK: Derived lists

std::vector<const ClipItem*> PopupSelection::orderedSelection() const
{
    std::vector<const ClipItem*> result;
    if (selectionOrder_.empty())
        return result;
    // One pass over the history, not one per selected clip.
    std::map<Uuid, const ClipItem*> selected;
    // Each id starts with a null clip. Those the store no longer holds stay null and are skipped
    // below.
    for (const auto& id : selectionOrder_)
        selected.emplace(id, nullptr);
    for (const auto& item : services_.store.items())
        if (const auto found = selected.find(item.id); found != selected.end() && !found->second)
            found->second = &item;
    // The map is sorted by id, so the pick order is restored by walking the ids again. Picking C,
    // A, B and then deleting B from the store gives C, A.
    for (const auto& id : selectionOrder_)
        if (const ClipItem* item = selected.at(id))
            result.push_back(item);
    return result;
}

int PopupSelection::orderedSelectionVisualCount() const
{
    const auto selection = orderedSelection();
    return static_cast<int>(
        std::count_if(selection.begin(), selection.end(), [](const ClipItem* item) { return isPicture(*item); }));
}

bool PopupSelection::moodBoardDimmed(const ClipItem& item) const
{
    return moodBoardHovering_ && positionOf(item.id) > 0 && !isPicture(item);
}

// MARK: Selecting

void PopupSelection::toggleSelection(const ClipItem& item)
{
    // Unpicking closes the gap: with A, B, C picked, toggling B leaves A, C, and C moves from
    // place 3 to 2. Picking B again puts it last.
    std::vector<Uuid> order = selectionOrder_;
    if (const auto at = std::find(order.begin(), order.end(), item.id); at != order.end())
        order.erase(at);
    else
        order.push_back(item.id);
    setSelectionOrder(std::move(order));
}

void PopupSelection::beginOrToggleSelection(const ClipItem& item)
{
    // Entering the mode replaces whatever order was left with this one clip, so the pressed card
    // is always number 1.
    if (!multiSelectMode_) {
        setMultiSelectMode(true);
        setSelectionOrder({item.id});
        search_.setSearchFocused(false);
        return;
    }
    toggleSelection(item);
}

void PopupSelection::clearAnimated()
{
    // Nothing selected means no animation is started either, unlike clearSelection.
    if (selectionOrder_.empty())
        return;
    transition_.animate(120);
    setSelectionOrder({});
}

void PopupSelection::clearSelection()
{
    transition_.animate(120);
    setSelectionOrder({});
}

void PopupSelection::toggleMultiSelect()
{
    transition_.animate(150);
    setMultiSelectMode(!multiSelectMode_);
    setSelectionOrder({});
    // Reads the flag after it was flipped: entering the mode takes focus from the search field,
    // leaving it gives focus back.
    search_.setSearchFocused(!multiSelectMode_);
}

void PopupSelection::exitMultiSelect()
{
    transition_.animate(150);
    setMultiSelectMode(false);
    setSelectionOrder({});
    search_.setSearchFocused(true);
}

void PopupSelection::selectAll()
{
    // The cards of the newest search, even while it is on its way.
    search_.finishStrip();
    transition_.animate(120);
    // Places follow the order shown, replacing any earlier pick order. The list covers every clip
    // shown, including those past the strip's rows.
    std::vector<Uuid> ids;
    for (const ClipItem* item : search_.filtered())
        ids.push_back(item->id);
    setSelectionOrder(std::move(ids));
}

// MARK: The footer's actions

void PopupSelection::deleteSelection()
{
    // A copy, so that the ids confirmed are the ids removed, even if the selection changes in
    // between.
    const std::vector<Uuid> ids = selectionOrder_;
    if (ids.empty())
        return;
    // The whole history may be selected: one walk of it, and one removal.
    const auto texts =
        DeleteConfirmation::of(services_.store.items(), std::unordered_set<Uuid, UuidHash>(ids.begin(), ids.end()));
    // Without a confirmation callback nothing is deleted. A refusal keeps both the mode and the
    // selection.
    if (!services_.confirmDelete || !services_.confirmDelete(texts.message, texts.informative))
        return;
    transition_.animate(150);
    services_.store.remove(ids);
    setMultiSelectMode(false);
    setSelectionOrder({});
    search_.setSearchFocused(true);
}

void PopupSelection::pasteSequentially(bool sendEach)
{
    auto selection = copies(orderedSelection());
    if (selection.empty())
        return;
    picker_.pasteInOrder(std::move(selection), sendEach);
    // The board stays in multi-select.
    if (!isPasteBoard_)
        setMultiSelectMode(false);
    setSelectionOrder({});
}

void PopupSelection::pasteMoodBoard()
{
    services_.helperTips.used(HelperTip::moodboard);
    std::vector<ClipItem> pictures;
    for (const ClipItem* item : orderedSelection())
        if (isPicture(*item))
            pictures.push_back(*item);
    if (pictures.empty() || !services_.composeMoodBoardSVG)
        return;
    // Without an SVG the clipboard is left untouched and the selection stays.
    const auto svg = services_.composeMoodBoardSVG(pictures);
    if (!svg)
        return;

    auto* data = new QMimeData;
    data->setText(*svg);
    data->setData(QStringLiteral("image/svg+xml"), svg->toUtf8());
    // The PNG is optional: when it can't be composed, the SVG still goes out as text and as image
    // data, without the HTML that embeds the PNG.
    if (const auto png = services_.composeMoodBoardPNG ? services_.composeMoodBoardPNG(pictures) : std::nullopt) {
        data->setData(QStringLiteral("image/png"), *png);
        data->setHtml(QStringLiteral("<img src=\"data:image/png;base64,") + QString::fromLatin1(png->toBase64())
                      + QStringLiteral("\">"));
    }
    services_.writeOwnClipboard(data);

    // The callback may outlive this object; the QPointer then reads null and the callback does
    // nothing.
    QPointer<PopupSelection> self(this);
    picker_.pasteOwnWrite([self] {
        if (!self)
            return;
        self->setMultiSelectMode(false);
        self->setSelectionOrder({});
    });
}

MenuSpec PopupSelection::pinboardMenu()
{
    QPointer<PopupSelection> self(this);
    const auto putSelectionOn = [self](const std::string& name) {
        if (!self)
            return;
        // The selection is read when the entry is chosen, not when the menu is built, and must be
        // stored before it is emptied below. The multi-select mode stays on.
        self->services_.store.setPinboard(name, self->selectionOrder_);
        self->transition_.animate(120);
        self->setSelectionOrder({});
    };
    MenuSpec menu;
    for (const auto& name : services_.store.pinboards())
        menu.push_back(
            MenuEntry::item(QString::fromStdString(name), QString(), [putSelectionOn, name] { putSelectionOn(name); }));
    if (!services_.store.pinboards().empty())
        menu.push_back(MenuEntry::separator());
    menu.push_back(MenuEntry::item(QStringLiteral("New Pinboard…"), QString(), [self, putSelectionOn] {
        if (!self || !self->services_.promptForName)
            return;
        // A cancelled prompt yields no name and changes nothing. putSelectionOn checks its own
        // pointer again, in case this object went away while the prompt was open.
        if (const auto name =
                self->services_.promptForName(QStringLiteral("New Pinboard"), QString(), QStringLiteral("Create")))
            putSelectionOn(name->toStdString());
    }));
    return menu;
}

void PopupSelection::showPinboardMenu(double globalX, double globalY)
{
    services_.showMenu(pinboardMenu(), QPointF(globalX, globalY));
}

}
