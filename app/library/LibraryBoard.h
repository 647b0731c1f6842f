#pragma once
#include "app/popup/KeyedListModel.h"
#include "app/store/ClipItem.h"
#include "core/library/BoardLayout.h"

#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <unordered_map>
#include <vector>

namespace morvel {

class LibraryController;

// A card of the board and its place.
struct BoardCardRow {
    Uuid id;
    const ClipItem* item = nullptr;
    QRectF frame;
    bool operator==(const BoardCardRow&) const = default;
};

// The cards of the board near the part of it that is in view.
class BoardCardsModel final : public KeyedListModel<BoardCardRow> {
    Q_OBJECT
public:
    using Row = BoardCardRow;
    enum Role {
        ItemRole = Qt::UserRole + 1,
        ClipIdRole,
        XRole,
        YRole,
        WidthRole,
        HeightRole,
        SelectedRole,
        SensitiveRole
    };

    explicit BoardCardsModel(QObject* parent = nullptr) : KeyedListModel<BoardCardRow>(parent) {}
    std::function<bool(const Uuid&)> isSelected;

    void setRows(std::vector<Row> rows, bool contentsChanged);
    void selectionChanged();
    const std::vector<Row>& rows() const { return rows_; }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

// The board of the library: the shown clips as cards in two to six columns of the core's masonry,
// each card as tall as its kind asks. Only the cards near the visible part exist (`cards`). Main
// thread only.
class LibraryBoard final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the library window")
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
    Q_PROPERTY(double viewportY READ viewportY WRITE setViewportY NOTIFY viewportChanged)
    Q_PROPERTY(double viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY viewportChanged)
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY layoutChanged)
    Q_PROPERTY(int columnCount READ columnCount NOTIFY layoutChanged)
    Q_PROPERTY(morvel::BoardCardsModel* cards READ cards CONSTANT)

public:
    static constexpr double inset = 24;
    static constexpr double margin = 12;

    explicit LibraryBoard(LibraryController& library, QObject* parent = nullptr);

    double width() const { return width_; }
    void setWidth(double width);
    double viewportY() const { return viewportY_; }
    void setViewportY(double y);
    double viewportHeight() const { return viewportHeight_; }
    void setViewportHeight(double height);
    double contentHeight() const { return contentHeight_; }
    int columnCount() const { return columnCount_; }
    BoardCardsModel* cards() { return &cards_; }

    // Where a shown clip's card is; an empty rectangle for one not shown.
    Q_INVOKABLE QRectF cardFrame(const QString& id) const;
    // What decides a clip's height on the board.
    static BoardLayout::Kind kindOf(const ClipItem& item);

signals:
    void layoutChanged();
    void viewportChanged();

private:
    void relayout(bool contentsChanged);
    void showVisible(bool contentsChanged);
    const BoardLayout::Kind& cachedKind(const ClipItem& item);

    LibraryController& library_;
    BoardCardsModel cards_;
    double width_ = 0;
    double viewportY_ = 0;
    double viewportHeight_ = 0;
    double contentHeight_ = 0;
    int columnCount_ = 2;
    std::vector<QRectF> frames_;  // by shown row
    struct CachedKind {
        const void* text = nullptr;
        BoardLayout::Kind kind;
    };
    std::unordered_map<Uuid, CachedKind, UuidHash> kinds_;
};

}
