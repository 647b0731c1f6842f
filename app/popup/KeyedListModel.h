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
        std::vector<Key> before, after;
        before.reserve(rows_.size());
        after.reserve(rows.size());
        for (const Row& row : rows_)
            before.push_back(keyOf(row));
        for (const Row& row : rows)
            after.push_back(keyOf(row));
        applyPlan(std::move(rows), KeyedListDiff::plan<Key, Hash>(before, after), allChanged);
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
    void rewrite(std::vector<Row> rows)
    {
        const int before = static_cast<int>(rows_.size());
        const int after = static_cast<int>(rows.size());
        if (after < before) {
            beginRemoveRows({}, after, before - 1);
            rows_.erase(rows_.begin() + after, rows_.end());
            endRemoveRows();
        }
        const int kept = std::min(before, after);
        std::move(rows.begin(), rows.begin() + kept, rows_.begin());
        if (after > before) {
            beginInsertRows({}, before, after - 1);
            rows_.insert(rows_.end(), std::make_move_iterator(rows.begin() + before),
                         std::make_move_iterator(rows.end()));
            endInsertRows();
        }
        if (kept > 0)
            emit dataChanged(index(0), index(kept - 1));
        rewritten();
    }

    int resets_ = 0;
    bool rewritesInPlace_ = false;
};

}
