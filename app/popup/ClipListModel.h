#pragma once
#include <QAbstractListModel>
#include <QByteArray>
#include <QCache>

#include "app/cards/faces/ClipValue.h"
#include "app/popup/KeyedListModel.h"
#include "app/store/ClipItem.h"

#include <functional>
#include <vector>

namespace morvel {

// The clips the strip shows, in order, as a list model keyed by clip id: a new list is applied
// as removals, insertions and moves, so cards that stay keep their identity. The rows point into
// the store's list and are replaced whenever that list changes. What a row shows beyond the clip
// (its width, its place in the selection, ...) comes from the view through `rowState`, and the
// search its card marks through `searchQuery`, read as each new list is applied: the search it
// matched.
struct ClipRow {
    Uuid id;
    const ClipItem* item = nullptr;
    bool operator==(const ClipRow&) const = default;
};

class ClipListModel final : public KeyedListModel<ClipRow> {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // Tuning: the rows whose values are kept, the cards the strip shows at once with room to scroll
    // back and forth.
    static constexpr int cachedValues = 256;

    enum Role {
        ItemRole = Qt::UserRole + 1,  // a ClipValue, as the cards take it
        ClipIdRole,
        TileWidthRole,
        SelectionIndexRole,
        ExpandedRole,
        DimmedRole,
        SearchQueryRole,
    };

    // The parts of a row that belong to the view rather than to the clip.
    struct RowState {
        double tileWidth = 150;
        int selectionIndex = 0;  // 0: not selected
        bool expanded = false;
        bool dimmed = false;
    };

    explicit ClipListModel(QObject* parent = nullptr);

    std::function<RowState(const ClipItem& item)> rowState;
    std::function<QString()> searchQuery;

    using Plan = std::optional<std::vector<KeyedListDiff::Step>>;

    // A new list in two halves, so that it can be planned off the main thread: `plan` (any thread)
    // from the keys shown when it began, then `setRows` with that plan, which keeps the rows of
    // clips that stay, or is a reset when the rows shown have changed since (`version`).
    // `contentsChanged`: the store's clips changed (not only which are shown), so every row may
    // show something new. The cards of rows that go never hear of the new search; the rows that
    // come are made with it, and those that stay hear of it once.
    static Plan plan(const std::vector<Uuid>& from, const std::vector<Uuid>& to);
    void setRows(std::vector<ClipRow> rows, const Plan& plan, int planVersion, bool contentsChanged);
    // Rows added after the last.
    void appendRows(std::vector<ClipRow> rows);
    // The clip ids of the rows, and a number that changes whenever they do.
    std::vector<Uuid> keys() const;
    int version() const { return version_; }
    const std::vector<const ClipItem*>& items() const { return items_; }
    int count() const { return static_cast<int>(rows_.size()); }
    // The row of a clip, or -1.
    int rowOf(const Uuid& id) const;
    // The view's part of every row may have changed.
    void rowStatesChanged();
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::vector<const ClipItem*> items_;
    QString query_;
    int version_ = 0;
    // The clips handed to the cards, copied once for the rows that were shown lately.
    mutable QCache<QByteArray, ClipValue> values_;
};

}
