#pragma once
#include "app/cards/faces/ClipValue.h"
#include "app/popup/LatestJobRunner.h"
#include "app/store/ClipItem.h"
#include "core/library/BoardLayout.h"

#include <QAbstractListModel>
#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvel {

class CardPictureSizes;
class LibraryController;

// A card of the board and its place; a slot without a card has no item.
struct BoardCardRow {
    Uuid id;
    const ClipItem* item = nullptr;
    QRectF frame;
    bool operator==(const BoardCardRow&) const = default;
};

// The cards of the board near the part of it that is in view, each in a slot of its own: a card
// keeps its slot while it stays near the view, and one coming near takes the slot of one that
// left, so that the view draws it with that card's delegate instead of making a new one (a slot
// whose delegate last drew a card of the same face first, so the delegate keeps its face's items).
// The cards in view are placed at once; the others near it wait, nearest first, and are placed a
// few after each frame (placeWaiting), so a jump far away costs a frame only the cards it shows.
// Slots are added only when more cards are near the view than ever before; a slot left without a
// card hides and keeps what it drew, for the next card.
class BoardCardsModel final : public QAbstractListModel {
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
        SensitiveRole,
        PlacedRole
    };
    // Tuning: the cards out of view placed after a frame; each costs its delegate's bindings, its
    // text's layout and its drawing.
    static constexpr std::size_t placedPerFrame = 4;

    explicit BoardCardsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    std::function<bool(const Uuid&)> isSelected;

    // The cards near the view, the first `inView` of them in view, the others nearest first. With
    // `contentsChanged` those already shown are told again.
    void setRows(const std::vector<Row>& cards, std::size_t inView, bool contentsChanged);
    // Places the next few cards that wait for a slot; whether some still wait.
    bool placeWaiting();
    // No card and no slot (the board went).
    void clear();
    bool waiting() const { return !waiting_.empty(); }
    void selectionChanged();
    // The slots, with and without a card.
    const std::vector<Row>& rows() const { return rows_; }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Cards that draw alike: a slot of the same face keeps its delegate's items.
    static int faceOf(const ClipItem& item);

private:
    void place(std::size_t slot, const Row& card);
    void hide(std::size_t slot);
    void changed(std::size_t slot, const QList<int>& roles = {});
    // A free slot for the card, taken from `free_` (SIZE_MAX when none is left).
    std::size_t takeFreeSlot(const Row& card);
    void append(const std::vector<Row>& cards);

    std::vector<Row> rows_;
    // By slot: the clip its delegate was last given (kept while the slot hides) and its face.
    std::vector<ClipValue> drawn_;
    std::vector<int> faces_;
    std::vector<std::size_t> free_;  // slots without a card
    std::vector<Row> waiting_;       // nearest first
};

// The board of the library: the shown clips as cards in two to six columns of the core's masonry,
// each card as tall as its kind asks. Only the cards near the visible part exist (`cards`); a
// board without a width (not shown) lays out nothing. A text's kind is measured once: the first
// screens' at once, the others off the main thread, laid out meanwhile by a rough count of their
// first lines and laid out again when measured (the cards above stay where they are). Main thread
// only.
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

    // Tuning: the texts measured at once, more than the first screen of the widest board shows.
    static constexpr std::size_t measuredAtOnce = 240;

    // `measure` runs the measuring of texts (LatestJobRunner's Run: empty, on a thread of its own).
    explicit LibraryBoard(LibraryController& library, LatestJobRunner::Run measure = {}, QObject* parent = nullptr);
    ~LibraryBoard() override;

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
    // What decides a clip's height on the board; a picture's proportions when known.
    static BoardLayout::Kind kindOf(const ClipItem& item, std::optional<double> pictureAspect = std::nullopt);
    // A text's, measured (the characters and lines of its opening) and roughly (of its first bytes).
    static BoardLayout::Kind textKind(std::string_view text);
    static BoardLayout::Kind roughTextKind(std::string_view text);
    // Whether texts are being measured off the main thread.
    bool measuring() const { return measuring_.pending(); }
    // After a frame: places a few of the cards near the view that wait; whether some still wait.
    bool placeWaiting() { return cards_.placeWaiting(); }

signals:
    void layoutChanged();
    void viewportChanged();

private:
    void relayout(bool contentsChanged);
    void showVisible(bool contentsChanged);
    // The window closed: the board lays out nothing until it is shown again.
    void release();
    // The kind as measured, else (a text not yet measured) none. A picture whose proportions are
    // not known yet has the default ones; they are read off the main thread and laid out again.
    std::optional<BoardLayout::Kind> cachedKind(const ClipItem& item);
    void measureLater(std::vector<std::shared_ptr<const HeldText>> texts, std::vector<Uuid> ids);

    LibraryController& library_;
    BoardCardsModel cards_;
    double width_ = 0;
    double viewportY_ = 0;
    double viewportHeight_ = 0;
    double contentHeight_ = 0;
    int columnCount_ = 2;
    std::vector<QRectF> frames_;             // by shown row
    std::vector<std::vector<int>> columns_;  // the shown rows of each column, top to bottom
    // Texts' kinds, each with the text measured.
    struct CachedKind {
        const void* text = nullptr;
        BoardLayout::Kind kind;
    };
    std::unordered_map<Uuid, CachedKind, UuidHash> kinds_;
    std::unique_ptr<CardPictureSizes> pictureSizes_;
    LatestJobRunner measuring_;  // last: its jobs end before what they deliver to goes
};

}
