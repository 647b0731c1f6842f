#include "app/library/LibraryBoard.h"
#include "app/cards/ClipValue.h"
#include "app/library/LibraryController.h"
#include "core/cards/TextCardExcerpt.h"

#include <algorithm>

namespace morvel {

// MARK: The cards in view

void BoardCardsModel::setRows(const std::vector<Row>& cards, bool contentsChanged)
{
    std::unordered_map<Uuid, std::size_t, UuidHash> wanted;
    wanted.reserve(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i)
        wanted.emplace(cards[i].id, i);
    // Cards already in a slot stay there; the other slots are free.
    std::vector<bool> placed(cards.size(), false);
    std::vector<std::size_t> free;
    for (std::size_t slot = 0; slot < rows_.size(); ++slot) {
        const auto found = rows_[slot].item ? wanted.find(rows_[slot].id) : wanted.end();
        if (found == wanted.end()) {
            free.push_back(slot);
            continue;
        }
        placed[found->second] = true;
        if (contentsChanged || !(rows_[slot] == cards[found->second])) {
            rows_[slot] = cards[found->second];
            changed(slot);
        }
    }
    // New cards take the free slots, then new slots at the end.
    std::size_t nextFree = 0;
    std::vector<Row> added;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (placed[i])
            continue;
        if (nextFree < free.size()) {
            const std::size_t slot = free[nextFree++];
            rows_[slot] = cards[i];
            changed(slot);
        } else {
            added.push_back(cards[i]);
        }
    }
    for (; nextFree < free.size(); ++nextFree) {
        const std::size_t slot = free[nextFree];
        if (rows_[slot].item) {
            rows_[slot] = Row{};
            changed(slot);
        }
    }
    if (!added.empty()) {
        const int first = rowCount();
        beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
        rows_.insert(rows_.end(), added.begin(), added.end());
        endInsertRows();
    }
}

void BoardCardsModel::changed(std::size_t slot)
{
    const QModelIndex at = index(static_cast<int>(slot));
    emit dataChanged(at, at);
}

void BoardCardsModel::selectionChanged()
{
    if (!rows_.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
}

QVariant BoardCardsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case ItemRole:
        return QVariant::fromValue(row.item ? ClipValue(*row.item) : ClipValue());
    case ClipIdRole:
        return row.item ? QString::fromStdString(row.id.toString()) : QString();
    case XRole:
        return row.frame.x();
    case YRole:
        return row.frame.y();
    case WidthRole:
        return row.frame.width();
    case HeightRole:
        return row.frame.height();
    case SelectedRole:
        return row.item && isSelected && isSelected(row.id);
    case SensitiveRole:
        return row.item && row.item->isSensitive;
    case PlacedRole:
        return row.item != nullptr;
    default:
        return {};
    }
}

QHash<int, QByteArray> BoardCardsModel::roleNames() const
{
    return {{ItemRole, "item"},         {ClipIdRole, "clipId"},       {XRole, "cardX"},
            {YRole, "cardY"},           {WidthRole, "cardWidth"},     {HeightRole, "cardHeight"},
            {SelectedRole, "selected"}, {SensitiveRole, "sensitive"}, {PlacedRole, "placed"}};
}

// MARK: The board

LibraryBoard::LibraryBoard(LibraryController& library, QObject* parent) : QObject(parent), library_(library)
{
    cards_.isSelected = [this](const Uuid& id) { return library_.isSelected(id); };
    connect(&library_, &LibraryController::shownChanged, this, [this] { relayout(true); });
    connect(library_.options(), &LibraryOptions::zoomChanged, this, [this] { relayout(false); });
    connect(&library_, &LibraryController::selectionChanged, this, [this] {
        cards_.selectionChanged();
        relayout(false);  // the preview takes the board to two columns
    });
    relayout(true);
}

void LibraryBoard::setWidth(double width)
{
    if (width == width_)
        return;
    width_ = width;
    relayout(false);
}

void LibraryBoard::setViewportY(double y)
{
    if (y == viewportY_)
        return;
    viewportY_ = y;
    showVisible(false);
    emit viewportChanged();
}

void LibraryBoard::setViewportHeight(double height)
{
    if (height == viewportHeight_)
        return;
    viewportHeight_ = height;
    showVisible(false);
    emit viewportChanged();
}

BoardLayout::Kind LibraryBoard::kindOf(const ClipItem& item)
{
    using Kind = BoardLayout::Kind;
    switch (item.content.kind()) {
    case ClipContent::Kind::text: {
        if (item.category == ClipCategory::link)
            return Kind::of(Kind::Case::link);
        if (item.category == ClipCategory::color)
            return Kind::of(Kind::Case::color);
        const std::string opening = TextCardExcerpt::opening(item.content.text(), 600);
        // Characters, not bytes: every byte that starts one.
        const auto length = std::count_if(opening.begin(), opening.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
        const auto lines = 1 + std::count(opening.begin(), opening.end(), '\n');
        return Kind::text(static_cast<int>(std::min<long>(length, 220)), static_cast<int>(std::min<long>(lines, 6)));
    }
    case ClipContent::Kind::image:
        return Kind::image(std::nullopt);
    case ClipContent::Kind::svg:
        return item.category == ClipCategory::icon ? Kind::of(Kind::Case::icon) : Kind::svg(std::nullopt);
    case ClipContent::Kind::video:
        return Kind::of(Kind::Case::video);
    case ClipContent::Kind::file:
        return Kind::of(Kind::Case::document);
    }
    return Kind::of(Kind::Case::document);
}

// A clip's kind is measured again only when its content is another.
const BoardLayout::Kind& LibraryBoard::cachedKind(const ClipItem& item)
{
    const void* text = item.content.isText() ? static_cast<const void*>(item.content.sharedText().get()) : nullptr;
    auto [at, made] = kinds_.try_emplace(item.id);
    if (made || at->second.text != text || item.category == ClipCategory::link || item.category == ClipCategory::color)
        at->second = {text, kindOf(item)};
    return at->second.kind;
}

void LibraryBoard::relayout(bool contentsChanged)
{
    // Without a width the board is not shown: nothing is measured (a long history takes a while).
    if (width_ <= 0) {
        frames_.clear();
        contentHeight_ = 0;
        showVisible(contentsChanged);
        emit layoutChanged();
        return;
    }
    const double usable = std::max(0.0, width_ - inset);
    const double zoom = library_.options()->zoom();
    const int count = BoardLayout::columnCount(usable / zoom, library_.previewShowing(), BoardLayout::minColumnWidth,
                                               BoardLayout::gap);
    const double columnWidth = BoardLayout::columnWidth(usable, count, BoardLayout::gap);
    const auto& rows = library_.clips()->rows();
    std::vector<double> heights;
    heights.reserve(rows.size());
    for (const ClipRow& row : rows)
        heights.push_back(BoardLayout::cardHeight(cachedKind(*row.item), columnWidth));
    frames_.assign(rows.size(), QRectF());
    double tallest = 0;
    const auto columns = BoardLayout::assign(heights, count, BoardLayout::gap);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        double y = margin;
        const double x = margin + static_cast<double>(c) * (columnWidth + BoardLayout::gap);
        for (const int i : columns[c]) {
            const auto k = static_cast<std::size_t>(i);
            frames_[k] = QRectF(x, y, columnWidth, heights[k]);
            y += heights[k] + BoardLayout::gap;
        }
        tallest = std::max(tallest, y - BoardLayout::gap);
    }
    columnCount_ = count;
    contentHeight_ = tallest + margin;
    showVisible(contentsChanged);
    emit layoutChanged();
}

// The cards within a screen of the visible part.
void LibraryBoard::showVisible(bool contentsChanged)
{
    const double top = viewportY_ - viewportHeight_;
    const double bottom = viewportY_ + 2 * viewportHeight_;
    const auto& rows = library_.clips()->rows();
    std::vector<BoardCardsModel::Row> shown;
    for (std::size_t i = 0; i < frames_.size() && i < rows.size(); ++i)
        if (frames_[i].bottom() >= top && frames_[i].top() <= bottom)
            shown.push_back({rows[i].id, rows[i].item, frames_[i]});
    cards_.setRows(shown, contentsChanged);
}

QRectF LibraryBoard::cardFrame(const QString& id) const
{
    const auto found = Uuid::parse(id.toStdString());
    if (!found)
        return {};
    const int row = library_.clips()->rowOf(*found);
    return row >= 0 && static_cast<std::size_t>(row) < frames_.size() ? frames_[static_cast<std::size_t>(row)]
                                                                      : QRectF();
}

}
