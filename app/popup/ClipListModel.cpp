/*
 * Holds the strip's rows and answers the view's role queries from them. A caller takes `keys()`
 * and `version()`, has `plan` compare those keys with the new ones, and hands the result to
 * `setRows`, which applies it only if the version still matches. `rows_` and `items_` describe the
 * same clips in the same order, so each change updates both and raises the version. `data` copies
 * clips into a bounded cache on demand and asks `rowState` for what belongs to the view.
 */
#include "app/popup/ClipListModel.h"

namespace morvel {

namespace {
QByteArray key(const Uuid& id)
{
    // This constructor copies the bytes, so the cache key doesn't depend on the clip staying
    // alive.
    return QByteArray(reinterpret_cast<const char*>(id.bytes.data()), static_cast<qsizetype>(id.bytes.size()));
}
}

// Values are inserted at the default cost of 1, so the maximum cost is a number of clips: the
// 257th value pushes out the least recently used.
ClipListModel::ClipListModel(QObject* parent) : KeyedListModel(parent) { values_.setMaxCost(cachedValues); }

ClipListModel::Plan ClipListModel::plan(const std::vector<Uuid>& from, const std::vector<Uuid>& to)
{
    return KeyedListDiff::plan<Uuid, UuidHash>(from, to);
}

void ClipListModel::setRows(std::vector<ClipRow> rows, const Plan& plan, int planVersion, bool contentsChanged)
{
    // Cleared before the plan is applied, since views may read `data` while rows are being
    // announced and would get the old copies.
    if (contentsChanged)
        values_.clear();
    const int before = count();
    // The rows that come read the new search as they are made; the rows that go are gone before
    // the rows that stay are told.
    const QString query = searchQuery ? searchQuery() : QString();
    const bool newQuery = query != query_;
    query_ = query;
    // The pointers are collected first because `rows` is moved away by `applyPlan`.
    std::vector<const ClipItem*> items;
    items.reserve(rows.size());
    for (const ClipRow& row : rows)
        items.push_back(row.item);
    // A clip edited in place keeps its row and its pointer: every row is announced as changed.
    applyPlan(std::move(rows), planVersion == version_ ? plan : std::nullopt, contentsChanged);
    items_ = std::move(items);
    // Makes older plans stale: one begun at version 4 no longer matches at 5, and `setRows` then
    // passes on no plan.
    ++version_;
    if (newQuery && !rows_.empty())
        emit dataChanged(index(0), index(count() - 1), {SearchQueryRole});
    if (count() != before)
        emit countChanged();
}

void ClipListModel::appendRows(std::vector<ClipRow> rows)
{
    if (rows.empty())
        return;
    const int first = count();
    // The last index is inclusive: with 10 rows shown and 3 coming, the range is 10 to 12. An
    // empty list would give a last index below the first, hence the early return.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    for (ClipRow& row : rows) {
        items_.push_back(row.item);
        rows_.push_back(std::move(row));
    }
    endInsertRows();
    ++version_;
    emit countChanged();
}

std::vector<Uuid> ClipListModel::keys() const
{
    std::vector<Uuid> ids;
    ids.reserve(rows_.size());
    for (const ClipRow& row : rows_)
        ids.push_back(row.id);
    return ids;
}

int ClipListModel::rowOf(const Uuid& id) const
{
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id)
            return static_cast<int>(i);
    return -1;
}

void ClipListModel::rowStatesChanged()
{
    // Names just the four roles answered through `rowState`, so the clip values need not be read
    // again.
    if (!rows_.empty())
        emit dataChanged(index(0), index(count() - 1), {TileWidthRole, SelectionIndexRole, ExpandedRole, DimmedRole});
}

QVariant ClipListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    // Follows the row's pointer straight into the store's list, so the rows must be replaced
    // before the clips they point to go.
    const ClipItem& item = *rows_[static_cast<std::size_t>(index.row())].item;
    switch (role) {
    case ItemRole: {
        const QByteArray id = key(item.id);
        if (const ClipValue* cached = values_.object(id))
            return QVariant::fromValue(*cached);
        auto* value = new ClipValue(item);
        // Copied before the insert: the cache takes ownership of `value` and may delete it, so the
        // pointer isn't used afterwards.
        const QVariant result = QVariant::fromValue(*value);
        values_.insert(id, value);
        return result;
    }
    case ClipIdRole:
        return QString::fromStdString(item.id.toString());
    case SearchQueryRole:
        return query_;
    default:
        break;
    }
    // Asked only once the roles that don't need it have returned. Without a callback the defaults
    // apply: 150 wide, not selected, neither expanded nor dimmed.
    const RowState state = rowState ? rowState(item) : RowState{};
    switch (role) {
    case TileWidthRole:
        return state.tileWidth;
    case SelectionIndexRole:
        return state.selectionIndex;
    case ExpandedRole:
        return state.expanded;
    case DimmedRole:
        return state.dimmed;
    default:
        return {};
    }
}

QHash<int, QByteArray> ClipListModel::roleNames() const
{
    return {
        {ItemRole, "item"},
        {ClipIdRole, "clipId"},
        {TileWidthRole, "tileWidth"},
        {SelectionIndexRole, "selectionIndex"},
        {ExpandedRole, "expanded"},
        {DimmedRole, "dimmed"},
        {SearchQueryRole, "searchQuery"},
    };
}

}
