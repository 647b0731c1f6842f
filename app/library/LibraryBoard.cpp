/*
 * Lays the library's clips out in columns and keeps a small set of reusable slots filled with the
 * cards near the view. A change of clips, width, zoom or selection goes through relayout, which
 * finds a height for each clip, stacks the columns and then calls showVisible; scrolling calls
 * showVisible alone. That picks the cards near the view, sorts them by distance and hands them to
 * the model, which matches them to slots. Texts beyond the first rows get a rough height, and a
 * background job delivers the measured ones and lays out again.
 */
#include "app/library/LibraryBoard.h"
#include "app/cards/faces/ClipValue.h"
#include "app/library/LibraryController.h"
#include "app/popup/CardPictureSizes.h"
#include "core/cards/TextCardExcerpt.h"

#include <algorithm>
#include <cstdint>

namespace morvel {

// MARK: The cards in view

namespace {
constexpr std::size_t noSlot = SIZE_MAX;
}

// Keeps cards in the slots they have, then fills the freed slots, then adds new ones. With slots
// A, B, C and the cards B, C, D in view, B and C stay and D takes A's slot, so no row moves or is
// inserted.
void BoardCardsModel::setRows(const std::vector<Row>& cards, std::size_t inView, bool contentsChanged)
{
    std::unordered_map<Uuid, std::size_t, UuidHash> wanted;
    wanted.reserve(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i)
        wanted.emplace(cards[i].id, i);
    // Cards already in a slot stay there; the other slots are free.
    std::vector<bool> placed(cards.size(), false);
    free_.clear();
    for (std::size_t slot = 0; slot < rows_.size(); ++slot) {
        const auto found = rows_[slot].item ? wanted.find(rows_[slot].id) : wanted.end();
        if (found == wanted.end()) {
            free_.push_back(slot);
            continue;
        }
        placed[found->second] = true;
        const Row& card = cards[found->second];
        // This compares addresses, not contents: a clip altered in place is told to its delegate
        // only when contentsChanged is set.
        if (contentsChanged || card.item != rows_[slot].item) {
            place(slot, card);
        } else if (card.frame != rows_[slot].frame) {
            rows_[slot].frame = card.frame;
            changed(slot, {XRole, YRole, WidthRole, HeightRole});
        }
    }
    // The cards in view take free slots at once, then new slots at the end; the others wait.
    waiting_.clear();
    std::vector<Row> added;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (placed[i])
            continue;
        if (i >= inView) {
            waiting_.push_back(cards[i]);
            continue;
        }
        if (const std::size_t slot = takeFreeSlot(cards[i]); slot != noSlot)
            place(slot, cards[i]);
        else
            added.push_back(cards[i]);
    }
    // Hiding comes after the filling, so a slot that gets a new card is never hidden in between.
    // Hidden slots stay in free_, where placeWaiting finds them; those already empty need no new
    // signal.
    for (const std::size_t slot : free_)
        if (rows_[slot].item)
            hide(slot);
    append(added);
}

bool BoardCardsModel::placeWaiting()
{
    // Takes from the front, the nearest cards: ten waiting cards go as 4, 4 and 2, and the third
    // call returns false.
    const std::size_t count = std::min(placedPerFrame, waiting_.size());
    std::vector<Row> added;
    for (std::size_t i = 0; i < count; ++i) {
        if (const std::size_t slot = takeFreeSlot(waiting_[i]); slot != noSlot)
            place(slot, waiting_[i]);
        else
            added.push_back(waiting_[i]);
    }
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(count));
    append(added);
    return !waiting_.empty();
}

void BoardCardsModel::clear()
{
    // A reset, unlike hiding, makes the views drop their delegates, and with them what they drew.
    beginResetModel();
    rows_.clear();
    drawn_.clear();
    faces_.clear();
    free_.clear();
    waiting_.clear();
    endResetModel();
}

// The content's kind, and for a text whether it draws as a link or a colour.
int BoardCardsModel::faceOf(const ClipItem& item)
{
    // The kind fills the multiples of 64 and the category the rest: kind 2 with no face of its own
    // gives 128. The added 1 keeps a category numbered 0 apart from a plain text. Faces stay
    // distinct only while 1 plus the category is below 64.
    const bool ownFace =
        item.content.isText() && (item.category == ClipCategory::link || item.category == ClipCategory::color);
    return static_cast<int>(item.content.kind()) * 64 + (ownFace ? 1 + static_cast<int>(item.category) : 0);
}

std::size_t BoardCardsModel::takeFreeSlot(const Row& card)
{
    if (free_.empty())
        return noSlot;
    const int face = faceOf(*card.item);
    // With no slot of the same face the last free one is taken, which can be erased without
    // shifting the others. The delegate then has to change its face.
    auto chosen = std::find_if(free_.begin(), free_.end(), [&](std::size_t slot) { return faces_[slot] == face; });
    if (chosen == free_.end())
        chosen = free_.end() - 1;
    const std::size_t slot = *chosen;
    free_.erase(chosen);
    return slot;
}

void BoardCardsModel::place(std::size_t slot, const Row& card)
{
    rows_[slot] = card;
    drawn_[slot] = ClipValue(*card.item);
    faces_[slot] = faceOf(*card.item);
    // An empty role list means to Qt that any role may have changed.
    changed(slot);
}

// The slot's delegate keeps what it drew, hidden: only the roles that tell it go.
void BoardCardsModel::hide(std::size_t slot)
{
    // drawn_ and faces_ are left alone, so ItemRole still answers with the old clip and
    // takeFreeSlot can still match the face.
    rows_[slot] = Row{};
    changed(slot, {ClipIdRole, SelectedRole, SensitiveRole, PlacedRole});
}

void BoardCardsModel::append(const std::vector<Row>& cards)
{
    if (cards.empty())
        return;
    const int first = rowCount();
    // Qt wants the last row inclusive: three cards after five slots are rows 5 to 7. An empty list
    // would put the last before the first, hence the return above.
    beginInsertRows({}, first, first + static_cast<int>(cards.size()) - 1);
    for (const Row& card : cards) {
        rows_.push_back(card);
        drawn_.emplace_back(*card.item);
        faces_.push_back(faceOf(*card.item));
    }
    endInsertRows();
}

void BoardCardsModel::changed(std::size_t slot, const QList<int>& roles)
{
    const QModelIndex at = index(static_cast<int>(slot));
    emit dataChanged(at, at, roles);
}

void BoardCardsModel::selectionChanged()
{
    // The model does not know which card was selected before, so the role is announced for the
    // whole range.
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
        // Comes from drawn_, not from the row, so a hidden slot still has a clip to give.
        return QVariant::fromValue(drawn_[static_cast<std::size_t>(index.row())]);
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
    , pictureSizes_(std::make_unique<CardPictureSizes>(library.store()))
    , measuring_(std::move(measure))
{
    // New proportions change heights but no clip's contents, so cards that stay where they are
    // need no redraw.
    connect(pictureSizes_.get(), &CardPictureSizes::known, this, [this] { relayout(false); });
    cards_.isSelected = [this](const Uuid& id) { return library_.isSelected(id); };
    connect(&library_, &LibraryController::shownChanged, this, [this] { relayout(true); });
    connect(library_.options(), &LibraryOptions::zoomChanged, this, [this] { relayout(false); });
    connect(&library_, &LibraryController::selectionChanged, this, [this] {
        cards_.selectionChanged();
        relayout(false);  // the preview takes the board to two columns
    });
    connect(&library_, &LibraryController::openChanged, this, [this] {
        if (!library_.isOpen())
            release();
    });
    // The width is still 0, so no text is measured here; the first real layout comes with
    // setWidth.
    relayout(true);
}

LibraryBoard::~LibraryBoard() = default;

void LibraryBoard::release()
{
    // Cancelled before kinds_ is cleared, so that a late result does not fill it again.
    measuring_.cancel();
    pictureSizes_ = std::make_unique<CardPictureSizes>(library_.store());
    // The connection went with the old object, so the new one has to be connected as well.
    connect(pictureSizes_.get(), &CardPictureSizes::known, this, [this] { relayout(false); });
    // Zero also makes setWidth accept the same width when the window opens again; otherwise it
    // would return early and the board would stay empty.
    width_ = 0;
    viewportY_ = 0;
    frames_.clear();
    columns_.clear();
    kinds_.clear();
    contentHeight_ = 0;
    cards_.clear();
    emit layoutChanged();
    emit viewportChanged();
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
    // Scrolling moves no card: the frames stay, and only the choice of cards near the view is made
    // again.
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

BoardLayout::Kind LibraryBoard::kindOf(const ClipItem& item, std::optional<double> pictureAspect)
{
    using Kind = BoardLayout::Kind;
    switch (item.content.kind()) {
    case ClipContent::Kind::text:
        // The category decides before the text does, so a link or a colour is never measured.
        if (item.category == ClipCategory::link)
            return Kind::of(Kind::Case::link);
        if (item.category == ClipCategory::color)
            return Kind::of(Kind::Case::color);
        return textKind(item.content.text());
    case ClipContent::Kind::image:
        return Kind::image(pictureAspect);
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
    // In UTF-8 the bytes after a character's first look like 10xxxxxx: "é" is two bytes, of which
    // one is counted.
    return std::count_if(text.begin(), text.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

BoardLayout::Kind boundedText(long length, long lines)
{
    // Capped before the cast to int, so a huge count cannot overflow. Texts of 300 and of 3000
    // characters on one line get the same kind.
    return BoardLayout::Kind::text(static_cast<int>(std::min(length, maxTextLength)),
                                   static_cast<int>(std::min(lines, maxTextLines)));
}

}

BoardLayout::Kind LibraryBoard::textKind(std::string_view text)
{
    const std::string opening = TextCardExcerpt::opening(text, 600);
    // Line breaks count as characters too: "a", a break and "b" make 3 characters on 2 lines. An
    // empty opening is 0 characters on 1 line.
    return boundedText(characters(opening), 1 + std::count(opening.begin(), opening.end(), '\n'));
}

// The text's first bytes as they are: blank lines and trailing spaces count.
BoardLayout::Kind LibraryBoard::roughTextKind(std::string_view text)
{
    // A UTF-8 character takes at most 4 bytes, so 880 bytes are enough to reach the cap of 220. A
    // character cut at the end still counts, by its first byte.
    const std::string_view start = text.substr(0, 4 * static_cast<std::size_t>(maxTextLength));
    return boundedText(characters(start), 1 + std::count(start.begin(), start.end(), '\n'));
}

// A text's kind is measured again only when its content is another; a picture's proportions are
// kept once known; the others' cost nothing.
std::optional<BoardLayout::Kind> LibraryBoard::cachedKind(const ClipItem& item)
{
    if (item.content.kind() == ClipContent::Kind::image) {
        if (const auto found = kinds_.find(item.id); found != kinds_.end())
            return found->second.kind;
        const std::optional<double> aspect = pictureSizes_->aspect(item);
        const BoardLayout::Kind kind = kindOf(item, aspect);
        // The default proportions are not kept, so the next layout asks for the real ones again.
        if (aspect)
            kinds_[item.id] = {nullptr, kind};
        return kind;
    }
    if (!item.content.isText() || item.category == ClipCategory::link || item.category == ClipCategory::color)
        return kindOf(item);
    const auto found = kinds_.find(item.id);
    // The text is recognised by the address of its shared storage; another address means it has to
    // be measured again.
    if (found == kinds_.end() || found->second.text != item.content.sharedText().get())
        return std::nullopt;
    return found->second.kind;
}

void LibraryBoard::measureLater(std::vector<std::shared_ptr<const HeldText>> texts, std::vector<Uuid> ids)
{
    // The job holds the texts by shared pointer, so they stay alive while it reads them even if
    // their clips go.
    measuring_.start([this, texts = std::move(texts), ids = std::move(ids)](const std::function<bool()>& stop) {
        std::vector<BoardLayout::Kind> kinds;
        kinds.reserve(texts.size());
        for (const auto& text : texts) {
            // Asked before each text, so a cancelled job ends after at most one more; the empty
            // delivery leaves kinds_ as it was.
            if (stop())
                return LatestJobRunner::Delivery();
            kinds.push_back(textKind(text->view()));
        }
        // kinds_ is written here, in the delivery, and not in the job, because the layout reads it
        // on the main thread.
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
        columns_.clear();
        contentHeight_ = 0;
        // With no columns no card is near the view, so the filled slots are hidden but kept.
        showVisible(contentsChanged);
        emit layoutChanged();
        return;
    }
    const double usable = std::max(0.0, width_ - inset);
    const double zoom = library_.options()->zoom();
    // Zoom shrinks the width the columns are counted for, not the one they share: a board 1000
    // wide has 976 usable, and at zoom 2 its columns are counted as for 488, then spread over 976.
    const int count = BoardLayout::columnCount(usable / zoom, library_.previewShowing(), BoardLayout::minColumnWidth,
                                               BoardLayout::gap);
    const double columnWidth = BoardLayout::columnWidth(usable, count, BoardLayout::gap);
    const LibraryClipsModel& clips = *library_.clips();
    const auto rows = static_cast<std::size_t>(clips.count());
    std::vector<double> heights;
    heights.reserve(rows);
    std::vector<std::shared_ptr<const HeldText>> unmeasured;
    std::vector<Uuid> unmeasuredIds;
    for (std::size_t row = 0; row < rows; ++row) {
        const ClipItem& item = clips.itemAt(row);
        std::optional<BoardLayout::Kind> kind = cachedKind(item);
        // One height is added per row, so heights.size() is the present row: unknown texts in rows
        // 0 to 239 are measured here, later ones in the background.
        if (!kind && heights.size() < measuredAtOnce) {
            kind = textKind(item.content.text());
            kinds_[item.id] = {item.content.sharedText().get(), *kind};
        } else if (!kind) {
            // The rough kind stays out of kinds_; if it were stored, cachedKind would take it for
            // measured and the text would never be measured properly.
            kind = roughTextKind(item.content.text());
            unmeasured.push_back(item.content.sharedText());
            unmeasuredIds.push_back(item.id);
        }
        heights.push_back(BoardLayout::cardHeight(*kind, columnWidth));
    }
    frames_.assign(rows, QRectF());
    double tallest = 0;
    columns_ = BoardLayout::assign(heights, count, BoardLayout::gap);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        double y = margin;
        const double x = margin + static_cast<double>(c) * (columnWidth + BoardLayout::gap);
        for (const int i : columns_[c]) {
            const auto k = static_cast<std::size_t>(i);
            frames_[k] = QRectF(x, y, columnWidth, heights[k]);
            y += heights[k] + BoardLayout::gap;
        }
        // Takes off the gap added after the last card. Cards of 100 and 50 in one column end at
        // 162 plus one gap, and contentHeight_ becomes 174 plus that gap.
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

// The cards within a screen of the visible part: those in view first, the others nearest first.
void LibraryBoard::showVisible(bool contentsChanged)
{
    const double viewTop = viewportY_;
    const double viewBottom = viewportY_ + viewportHeight_;
    // One view height is added on both sides: a view from 1000 to 1800 looks for cards between 200
    // and 2600.
    const double top = viewTop - viewportHeight_;
    const double bottom = viewBottom + viewportHeight_;
    const LibraryClipsModel& clips = *library_.clips();
    const auto rows = static_cast<std::size_t>(clips.count());
    // Each column's cards stand top to bottom: those near the view follow the first that ends below its top.
    std::vector<std::size_t> near;
    for (const std::vector<int>& column : columns_) {
        // The binary search relies on bottoms growing down a column, as relayout stacks them, so a
        // long history is not walked from its start.
        auto at = std::partition_point(column.begin(), column.end(),
                                       [&](int i) { return frames_[static_cast<std::size_t>(i)].bottom() < top; });
        // The columns are those of the last layout, while the clips may have become fewer since;
        // the row check keeps the lookups below within the present count.
        for (; at != column.end() && frames_[static_cast<std::size_t>(*at)].top() <= bottom; ++at)
            if (static_cast<std::size_t>(*at) < rows)
                near.push_back(static_cast<std::size_t>(*at));
    }
    // Zero for a card that overlaps or touches the view. For a view from 1000 to 1800, a card from
    // 1900 to 2000 is 100 away and one from 700 to 950 is 50 away.
    const auto distance = [&](std::size_t i) {
        return std::max({0.0, frames_[i].top() - viewBottom, viewTop - frames_[i].bottom()});
    };
    std::sort(near.begin(), near.end(), [&](std::size_t a, std::size_t b) {
        const double da = distance(a);
        const double db = distance(b);
        // Equal distances fall back to the row, so cards in view, all at 0, come in the order of
        // the clips.
        return da != db ? da < db : a < b;
    });
    std::vector<BoardCardsModel::Row> shown;
    shown.reserve(near.size());
    for (const std::size_t i : near)
        shown.push_back({clips.idAt(i), &clips.itemAt(i), frames_[i]});
    // The sort put the zero distances first, so their count is the length of the leading part that
    // setRows places at once.
    const auto inView = static_cast<std::size_t>(
        std::count_if(near.begin(), near.end(), [&](std::size_t i) { return distance(i) == 0; }));
    cards_.setRows(shown, inView, contentsChanged);
}

QRectF LibraryBoard::cardFrame(const QString& id) const
{
    const auto found = Uuid::parse(id.toStdString());
    if (!found)
        return {};
    const int row = library_.clips()->rowOf(*found);
    // A clip can have a row but no frame, as when the board has no width and frames_ is empty.
    return row >= 0 && static_cast<std::size_t>(row) < frames_.size() ? frames_[static_cast<std::size_t>(row)]
                                                                      : QRectF();
}

}
