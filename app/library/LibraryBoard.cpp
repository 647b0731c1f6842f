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

LibraryBoard::LibraryBoard(LibraryController& library, LatestJobRunner::Run measure, QObject* parent)
    : QObject(parent)
    , library_(library)
    , measuring_(std::move(measure))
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
    case ClipContent::Kind::text:
        if (item.category == ClipCategory::link)
            return Kind::of(Kind::Case::link);
        if (item.category == ClipCategory::color)
            return Kind::of(Kind::Case::color);
        return textKind(item.content.text());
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

namespace {

constexpr long maxTextLength = 220;
constexpr long maxTextLines = 6;

// Characters, not bytes: every byte that starts one.
long characters(std::string_view text)
{
    return std::count_if(text.begin(), text.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

BoardLayout::Kind boundedText(long length, long lines)
{
    return BoardLayout::Kind::text(static_cast<int>(std::min(length, maxTextLength)),
                                   static_cast<int>(std::min(lines, maxTextLines)));
}

}

BoardLayout::Kind LibraryBoard::textKind(std::string_view text)
{
    const std::string opening = TextCardExcerpt::opening(text, 600);
    return boundedText(characters(opening), 1 + std::count(opening.begin(), opening.end(), '\n'));
}

// The text's first bytes as they are: blank lines and trailing spaces count.
BoardLayout::Kind LibraryBoard::roughTextKind(std::string_view text)
{
    const std::string_view start = text.substr(0, 4 * static_cast<std::size_t>(maxTextLength));
    return boundedText(characters(start), 1 + std::count(start.begin(), start.end(), '\n'));
}

// A text's kind is measured again only when its content is another; the others' cost nothing.
std::optional<BoardLayout::Kind> LibraryBoard::cachedKind(const ClipItem& item) const
{
    if (!item.content.isText() || item.category == ClipCategory::link || item.category == ClipCategory::color)
        return kindOf(item);
    const auto found = kinds_.find(item.id);
    if (found == kinds_.end() || found->second.text != item.content.sharedText().get())
        return std::nullopt;
    return found->second.kind;
}

void LibraryBoard::measureLater(std::vector<std::shared_ptr<const std::string>> texts, std::vector<Uuid> ids)
{
    measuring_.start([this, texts = std::move(texts), ids = std::move(ids)](const std::function<bool()>& stop) {
        std::vector<BoardLayout::Kind> kinds;
        kinds.reserve(texts.size());
        for (const auto& text : texts) {
            if (stop())
                return LatestJobRunner::Delivery();
            kinds.push_back(textKind(*text));
        }
        return LatestJobRunner::Delivery([this, texts, ids, kinds = std::move(kinds)] {
            for (std::size_t i = 0; i < ids.size(); ++i)
                kinds_[ids[i]] = {texts[i].get(), kinds[i]};
            relayout(false);
        });
    });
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
    std::vector<std::shared_ptr<const std::string>> unmeasured;
    std::vector<Uuid> unmeasuredIds;
    for (const ClipRow& row : rows) {
        const ClipItem& item = *row.item;
        std::optional<BoardLayout::Kind> kind = cachedKind(item);
        if (!kind && heights.size() < measuredAtOnce) {
            kind = textKind(item.content.text());
            kinds_[item.id] = {item.content.sharedText().get(), *kind};
        } else if (!kind) {
            kind = roughTextKind(item.content.text());
            unmeasured.push_back(item.content.sharedText());
            unmeasuredIds.push_back(item.id);
        }
        heights.push_back(BoardLayout::cardHeight(*kind, columnWidth));
    }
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
    // One measuring at a time, each to its end: what is left then (new clips) goes next. Last: a
    // measuring run at once lays out again from here.
    if (!unmeasured.empty() && !measuring_.pending())
        measureLater(std::move(unmeasured), std::move(unmeasuredIds));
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
