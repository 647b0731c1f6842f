/*
 * Lists the clip store's pinboards and carries edits back to it. Board data is read afresh from
 * the store on each call, while the half-typed names and the row being renamed live here until a
 * commit or cancel. Two signals keep these apart: boardsChanged follows the store and
 * editingChanged follows the typing. The store is looked up through a service that may be absent
 * or give null, so each use tests it first.
 */
#include "app/settings/PinboardsPane.h"
#include "app/store/ClipboardStore.h"

#include <algorithm>

namespace morvel {

PinboardsPane::PinboardsPane(const SettingsServices& services, QObject* parent) : QObject(parent), services_(services)
{
    if (ClipboardStore* store = services_.store ? services_.store() : nullptr) {
        connect(store, &ClipboardStore::pinboardsChanged, this, &PinboardsPane::boardsChanged);
        // The counts come from the clips, so a change of clips has to refresh the rows as well.
        // These connections are made only here, so the store must exist when the pane is built for
        // its changes to be heard.
        connect(store, &ClipboardStore::itemsChanged, this, &PinboardsPane::boardsChanged);
    }
}

QVariantList PinboardsPane::boards() const
{
    QVariantList rows;
    const ClipboardStore* store = services_.store ? services_.store() : nullptr;
    if (!store)
        return rows;
    for (const std::string& name : store->pinboards()) {
        // Each board takes a full pass over the clips: 10 boards and 2000 clips mean 20000 tests.
        // Clips without a board are not counted.
        const auto count = std::count_if(store->items().begin(), store->items().end(), [&](const ClipItem& item) {
            return item.details().pinboardName && *item.details().pinboardName == name;
        });
        rows.append(QVariantMap{{QStringLiteral("name"), QString::fromStdString(name)},
                                {QStringLiteral("count"), static_cast<int>(count)}});
    }
    return rows;
}

void PinboardsPane::setAdding(bool value)
{
    if (value == adding_)
        return;
    adding_ = value;
    // Closing the field drops the typed text, so it opens empty the next time.
    if (!value)
        newName_.clear();
    emit editingChanged();
}

void PinboardsPane::setNewName(const QString& value)
{
    if (value == newName_)
        return;
    newName_ = value;
    emit editingChanged();
}

void PinboardsPane::setEditingName(const QString& value)
{
    if (value == editingName_)
        return;
    editingName_ = value;
    emit editingChanged();
}

void PinboardsPane::commitNewPinboard()
{
    const QString name = newName_.trimmed();
    if (ClipboardStore* store = services_.store ? services_.store() : nullptr; store && !name.isEmpty())
        store->createPinboard(name.toStdString());
    // The field closes even when the name was blank or there is no store. Setting the members
    // directly, not through the setters, gives one signal for both.
    newName_.clear();
    adding_ = false;
    emit editingChanged();
}

void PinboardsPane::startRename(const QString& name)
{
    // The field starts with the current name, and both members are set before the signal so that
    // the view never sees the new row with the old text.
    editingName_ = name;
    editingBoard_ = name;
    emit editingChanged();
}

void PinboardsPane::commitRename(const QString& old)
{
    const QString name = editingName_.trimmed();
    // A blank or unchanged name only ends the edit: for "Work", typing " Work " trims to the same
    // name and nothing is written.
    if (ClipboardStore* store = services_.store ? services_.store() : nullptr; store && !name.isEmpty() && name != old)
        store->renamePinboard(old.toStdString(), name.toStdString());
    cancelRename();
}

void PinboardsPane::cancelRename()
{
    // Only the row marker is cleared; startRename() overwrites the leftover text.
    editingBoard_.reset();
    emit editingChanged();
}

std::optional<std::vector<std::string>> PinboardsPane::droppedOrder(const std::vector<std::string>& boards,
                                                                    const std::string& dropped,
                                                                    const std::string& target)
{
    if (dropped == target)
        return std::nullopt;
    std::vector<std::string> order = boards;
    const auto from = std::find(order.begin(), order.end(), dropped);
    if (from == order.end())
        return std::nullopt;
    order.erase(from);
    // The target is looked up after the erase, which shifts positions and invalidates iterators.
    // From A, B, C, dropping C on A leaves A, B and gives C, A, B; dropping A on C gives B, A, C.
    // Dropping A on B returns the same order again, and that still counts as a move.
    const auto to = std::find(order.begin(), order.end(), target);
    if (to == order.end())
        return std::nullopt;
    order.insert(to, dropped);
    return order;
}

bool PinboardsPane::handleDrop(const QString& dropped, const QString& target)
{
    ClipboardStore* store = services_.store ? services_.store() : nullptr;
    if (!store || dropped.isEmpty())
        return false;
    const auto order = droppedOrder(store->pinboards(), dropped.toStdString(), target.toStdString());
    if (!order)
        return false;
    store->reorderPinboards(*order);
    return true;
}

void PinboardsPane::deletePinboard(const QString& name)
{
    ClipboardStore* store = services_.store ? services_.store() : nullptr;
    if (!store)
        return;
    const std::string board = name.toStdString();
    const auto count = std::count_if(store->items().begin(), store->items().end(), [&](const ClipItem& item) {
        return item.details().pinboardName && *item.details().pinboardName == board;
    });
    // The question gets the number of clips affected, and the deletion happens only if the
    // callback is run. The name is captured by value, so the callback does not depend on this
    // call's variables.
    if (services_.confirmDeletePinboard)
        services_.confirmDeletePinboard(name, static_cast<int>(count), [store, board](bool deletingClips) {
            store->deletePinboard(board, deletingClips);
        });
    emit historyChanged();
}

}
