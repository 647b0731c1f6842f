#pragma once
#include <QAbstractListModel>

#include "app/popup/KeyedListDiff.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace morvel {

// A list model whose rows carry a unique key: a new list of rows is applied as the removals,
// insertions and moves of KeyedListDiff, so that a view keeps the delegates of rows that stay, or
// as a reset when that would take too many moves (or, with `rewritesInPlace`, written over the
// rows in place).
template <class Row>
class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int resets() const { return resets_; }

    // A list that would be a reset is written over the rows instead: the rows past its end removed
    // or added, every other row told it changed. A view then keeps its delegates where they are and
    // binds them to their new rows, which costs far less than a reset; `rewritten()` follows.
    void setRewritesInPlace(bool inPlace) { rewritesInPlace_ = inPlace; }

protected:
    // keyOf gives a row's key; rows that stay are announced as changed when they differ, or all
    // of them with `allChanged` (their contents changed where the rows cannot tell).
    template <class Key, class Hash, class KeyOf>
    void replaceRows(std::vector<Row> rows, KeyOf keyOf, bool allChanged)
    {
        const auto steps = KeyedListDiff::plan<Key, Hash>(rows_, rows, keyOf);
        applyPlan(std::move(rows), steps, allChanged);
    }
    // The same where the rows shown and the new rows give their keys their own way.
    template <class Key, class Hash, class FromKey, class ToKey>
    void replaceRows(std::vector<Row> rows, FromKey fromKey, ToKey toKey, bool allChanged)
    {
        const auto steps = KeyedListDiff::plan<Key, Hash>(rows_, fromKey, rows, toKey);
        applyPlan(std::move(rows), steps, allChanged);
    }

    // The same with the steps planned already (from the rows now shown to `rows`); nothing: a reset.
    void applyPlan(std::vector<Row> rows, const std::optional<std::vector<KeyedListDiff::Step>>& steps, bool allChanged)
    {
        if (!steps && rewritesInPlace_) {
            rewrite(std::move(rows));
            return;
        }
        if (!steps) {
            beginResetModel();
            rows_ = std::move(rows);
            endResetModel();
            ++resets_;
            return;
        }
        for (const auto& step : *steps) {
            const auto first = static_cast<std::ptrdiff_t>(step.first);
            const auto count = static_cast<std::ptrdiff_t>(step.count);
            const int row = static_cast<int>(step.first);
            switch (step.kind) {
            case KeyedListDiff::Step::Kind::remove:
                beginRemoveRows({}, row, row + static_cast<int>(count) - 1);
                rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
                endRemoveRows();
                break;
            case KeyedListDiff::Step::Kind::insert:
                beginInsertRows({}, row, row + static_cast<int>(count) - 1);
                rows_.insert(rows_.begin() + first, rows.begin() + first, rows.begin() + first + count);
                endInsertRows();
                break;
            case KeyedListDiff::Step::Kind::move: {
                const int to = static_cast<int>(step.to);
                beginMoveRows({}, row, row, {}, to > row ? to + 1 : to);
                Row moved = std::move(rows_[step.first]);
                rows_.erase(rows_.begin() + first);
                rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(step.to), std::move(moved));
                endMoveRows();
                break;
            }
            }
        }
        if (allChanged) {
            rows_ = std::move(rows);
            if (!rows_.empty())
                emit dataChanged(index(0), index(rowCount() - 1));
            return;
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows_[i] == rows[i])
                continue;
            rows_[i] = std::move(rows[i]);
            emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
        }
    }

    virtual void rewritten() {}

    std::vector<Row> rows_;

private:
    // The new rows take the place of the old whole; the view hears of the rows past the shorter
    // list's end as removed or added, and of the others as changed.
    void rewrite(std::vector<Row> rows)
    {
        const int before = static_cast<int>(rows_.size());
        const int after = static_cast<int>(rows.size());
        if (after < before)
            beginRemoveRows({}, after, before - 1);
        else if (after > before)
            beginInsertRows({}, before, after - 1);
        rows_ = std::move(rows);
        if (after < before)
            endRemoveRows();
        else if (after > before)
            endInsertRows();
        if (const int kept = std::min(before, after); kept > 0)
            emit dataChanged(index(0), index(kept - 1));
        rewritten();
    }

    int resets_ = 0;
    bool rewritesInPlace_ = false;
};

}
