/*
 * Feeds the library's list view from rows that are only places in the store's list, turning a
 * place into a clip when a cell is read. Rows change by comparing ids (setRows), by replaying
 * edits (followList) or by applying known removals and insertions (carryRows). In all three ids_
 * is swapped along with the rows, because clipAt trusts a place only while the list still holds
 * the id recorded there. Background work begun by rowShown comes back through dataChanged, and the
 * revealed and recognised states are kept by clip id, so they survive rows moving.
 */
#include "app/library/LibraryClipsModel.h"
#include "app/cards/faces/CardLabels.h"
#include "app/cards/faces/CardPictures.h"
#include "app/cards/faces/ClipValue.h"
#include "app/store/ClipSearch.h"
#include "core/images/OCRTextLayout.h"
#include "core/library/LibraryColor.h"
#include "core/reminders/ReminderTimes.h"

#include <QColor>
#include <QPointer>
#include <numeric>

namespace morvel {

namespace {

// Absent parts are skipped, so they leave no stray comma: own tags "work", no smart tag and image
// tags "cat" give "work, cat".
QString joinedTags(const ClipDetails& details)
{
    QStringList parts;
    for (const auto* tag : {&details.ownTags, &details.smartTag, &details.imageTags})
        if (tag->has_value())
            parts << QString::fromStdString(**tag);
    return parts.join(QStringLiteral(", "));
}

QString optionalText(const HeapOptional<std::string>& value)
{
    return value ? QString::fromStdString(*value) : QString();
}

}

void LibraryClipsModel::setRows(std::shared_ptr<const std::vector<Uuid>> ids, std::vector<std::uint32_t> places,
                                bool contentsChanged)
{
    const int before = count();
    // The rows shown are told by the ids of the list they were taken from, the new ones by theirs.
    const std::shared_ptr<const std::vector<Uuid>> shown = ids_ ? ids_ : ids;
    // Set before the rows are replaced, so that a view reading during the signals gets the new
    // ids; shown keeps the old ids alive for the comparison.
    ids_ = ids;
    asked_.clear();
    // Places alone cannot tell rows apart: after an insert at the top, the clip at place 4 sits at
    // place 5, yet its id shows it to be the same row.
    replaceRows<Uuid, UuidHash>(
        std::move(places), [&shown](std::uint32_t place) -> const Uuid& { return (*shown)[place]; },
        [&ids](std::uint32_t place) -> const Uuid& { return (*ids)[place]; }, contentsChanged);
    if (count() != before)
        emit countChanged();
}

void LibraryClipsModel::followList(std::shared_ptr<const std::vector<Uuid>> ids,
                                   const std::vector<ListJournal::Edit>& edits)
{
    const int before = count();
    // (Rows read meanwhile whose places hold other clips now read as none, until all are told.)
    ids_ = std::move(ids);
    asked_.clear();
    // Edits are applied one after another, so a place counts in the list as the earlier edits left
    // it. An edit that is neither insert nor remove moves no row and is covered by the dataChanged
    // below.
    for (const ListJournal::Edit& edit : edits) {
        const int row = static_cast<int>(edit.place);
        const auto at = rows_.begin() + row;
        if (edit.kind == ListJournal::Edit::Kind::insert) {
            beginInsertRows({}, row, row);
            rows_.insert(at, edit.place);
            endInsertRows();
        } else if (edit.kind == ListJournal::Edit::Kind::remove) {
            beginRemoveRows({}, row, row);
            rows_.erase(at);
            endRemoveRows();
        }
    }
    // Inserts and removals leave the numbers out of step: rows 0, 1, 2 with an insert at 1 become
    // 0, 1, 1, 2, and are renumbered 0, 1, 2, 3. This holds only because the rows are the whole
    // list in order.
    std::iota(rows_.begin(), rows_.end(), std::uint32_t{0});
    if (!rows_.empty())
        emit dataChanged(index(0), index(count() - 1));
    if (count() != before)
        emit countChanged();
}

void LibraryClipsModel::carryRows(std::shared_ptr<const std::vector<Uuid>> ids, std::vector<std::uint32_t> places,
                                  const std::vector<std::uint32_t>& dropped, const std::vector<std::uint32_t>& added)
{
    const int before = count();
    // From the last, each stretch of rows side by side at once.
    for (std::size_t end = dropped.size(); end > 0;) {
        std::size_t first = end - 1;
        // With dropped 2, 3, 7 the first pass removes row 7 and the second rows 2 to 3. Working
        // backwards keeps the smaller row numbers valid.
        while (first > 0 && dropped[first - 1] + 1 == dropped[first])
            --first;
        const int row = static_cast<int>(dropped[first]);
        const int last = static_cast<int>(dropped[end - 1]);
        beginRemoveRows({}, row, last);
        // beginRemoveRows counts the last row in, while erase stops before its end, hence the one
        // added.
        rows_.erase(rows_.begin() + row, rows_.begin() + last + 1);
        endRemoveRows();
        end = first;
    }
    // Switched between the two steps, since the dropped rows belong to the old list and the
    // inserted places to the new one.
    ids_ = std::move(ids);
    asked_.clear();
    // Added rows are final positions, so they must go in ascending order for each to land where it
    // belongs.
    for (const std::uint32_t row : added) {
        beginInsertRows({}, static_cast<int>(row), static_cast<int>(row));
        rows_.insert(rows_.begin() + row, places[row]);
        endInsertRows();
    }
    // Kept rows still carry their old places until here. The kept and added rows together must
    // already number as many as places, as no row signals accompany this assignment.
    rows_ = std::move(places);
    if (!rows_.empty())
        emit dataChanged(index(0), index(count() - 1));
    if (count() != before)
        emit countChanged();
}

void LibraryClipsModel::clear()
{
    const bool hadRows = !rows_.empty();
    beginResetModel();
    // Swapping with an empty vector frees the storage, which rows_.clear() would keep.
    std::vector<std::uint32_t>().swap(rows_);
    ids_.reset();
    recognized_.clear();
    asked_.clear();
    endResetModel();
    if (hadRows)
        emit countChanged();
}

void LibraryClipsModel::selectionChanged()
{
    // The model is not told which clips changed, so all rows are announced, but for this role
    // alone, which spares the other cells.
    if (!rows_.empty())
        emit dataChanged(index(0), index(count() - 1), {SelectedRole});
}

std::vector<Uuid> LibraryClipsModel::ids() const
{
    std::vector<Uuid> ids;
    ids.reserve(rows_.size());
    for (const std::uint32_t place : rows_)
        ids.push_back((*ids_)[place]);
    return ids;
}

// Walks the rows from the top, so its cost grows with their number; gives -1 when the clip is not
// among them.
int LibraryClipsModel::rowOf(const Uuid& id) const
{
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if ((*ids_)[rows_[i]] == id)
            return static_cast<int>(i);
    return -1;
}

int LibraryClipsModel::rowOfClip(const QString& id) const
{
    const auto found = Uuid::parse(id.toStdString());
    return found ? rowOf(*found) : -1;
}

const ClipItem* LibraryClipsModel::clipAt(int row) const
{
    if (row < 0 || row >= count() || !list_)
        return nullptr;
    // If the list shrank from five clips to four, place 4 fails the size test; if a removal
    // shifted clips, the id at the place differs. Either way the row reads as no clip.
    const std::uint32_t place = rows_[static_cast<std::size_t>(row)];
    // Rows of a list that changed are read only until they are replaced, in the same turn.
    if (place >= list_->size() || (*list_)[place].id != (*ids_)[place])
        return nullptr;
    return &(*list_)[place];
}

void LibraryClipsModel::toggleRevealed(const QString& id)
{
    const auto clip = Uuid::parse(id.toStdString());
    if (!clip)
        return;
    // erase returns 0 when the id was not in the set, and only then is it inserted, which makes
    // this a toggle.
    if (!revealed_.erase(*clip))
        revealed_.insert(*clip);
    // Besides RevealedRole, these are the roles that hidden() masks; a role newly masked in data()
    // has to be added here. A clip filtered out of the rows is toggled without a signal.
    if (const int row = rowOf(*clip); row >= 0)
        emit dataChanged(index(row), index(row), {TitleRole, RevealedRole, TagsRole, ExtractedTextRole});
}

void LibraryClipsModel::rowShown(const QString& id, bool textWanted, int row)
{
    const auto clip = Uuid::parse(id.toStdString());
    if (!clip)
        return;
    // The row from the view may be out of date, so it is used only if it still holds this clip.
    // The range tests come first because idAt does not check.
    if (row < 0 || row >= count() || idAt(static_cast<std::size_t>(row)) != *clip)
        row = rowOf(*clip);
    const ClipItem* shown = clipAt(row);
    if (!shown)
        return;
    const ClipItem& item = *shown;
    const bool picture = item.content.kind() == ClipContent::Kind::image;
    // The store looks the clip up among all of them: asked once until the rows change.
    const bool ask = (picture || item.category == ClipCategory::link) && asked_.insert(item.id).second;
    if (ask && item.category == ClipCategory::link && enrichment.fetchLinkMetadataIfNeeded)
        enrichment.fetchLinkMetadataIfNeeded(item.id);
    if (!picture)
        return;
    const std::string& filename = item.content.filename();
    if (ask && enrichment.generateImageMetadataIfNeeded)
        enrichment.generateImageMetadataIfNeeded(item.id, filename);
    const auto& stored = item.details().imageOCRText;
    // Not tied to asked_, so a picture already asked about can still be recognised when the text
    // column is turned on later.
    if (!textWanted || (stored && !stored->empty()) || !enrichment.recognizedText)
        return;
    QPointer<LibraryClipsModel> self(this);
    // The callback keeps the id, not the row or the clip, because the rows may change before the
    // text arrives.
    enrichment.recognizedText(filename, [self, clip = *clip](std::optional<std::string> text) {
        if (!self)
            return;
        self->recognized_[clip] = std::move(text);
        // If the clip is no longer shown, its text stays in recognized_ for when it returns.
        if (const int at = self->rowOf(clip); at >= 0)
            emit self->dataChanged(self->index(at), self->index(at), {ExtractedTextRole});
    });
}

void LibraryClipsModel::sizesLearned()
{
    if (!rows_.empty())
        emit dataChanged(index(0), index(count() - 1), {SizeRole});
}

std::optional<std::string> LibraryClipsModel::recognizedText(const ClipItem& item) const
{
    // Stored text wins; an empty stored text counts as none and falls through to what was
    // recognised for this model.
    if (const auto& stored = item.details().imageOCRText; stored && !stored->empty())
        return stored;
    const auto found = recognized_.find(item.id);
    return found == recognized_.end() ? std::nullopt : found->second;
}

QVariant LibraryClipsModel::data(const QModelIndex& index, int role) const
{
    const ClipItem* shown = index.isValid() ? clipAt(index.row()) : nullptr;
    if (!shown)
        return {};
    const ClipItem& item = *shown;
    const ClipDetails& details = item.details();
    switch (role) {
    case ItemRole:
        return QVariant::fromValue(ClipValue(item));
    case ClipIdRole:
        return QString::fromStdString(item.id.toString());
    case SelectedRole:
        return isSelected && isSelected(item.id);
    case TitleRole:
        // The number of bullets is fixed, so the length of the real title does not show.
        return hidden(item) ? QString(13, QChar(0x2022)) : LibraryTitle::title(item, measures.pixelDimensions);
    case TypeRole:
        return CardLabels::typeLabel(item);
    case SourceRole:
        return optionalText(details.sourceApp);
    case SourceIconRole:
        return appIcon && details.sourceAppID ? appIcon(*details.sourceAppID) : QString();
    case PinboardRole:
        return optionalText(details.pinboardName);
    case NoteRole:
        return optionalText(details.note);
    case TagsRole:
        return hidden(item) ? QString() : joinedTags(details);
    case ExtractedTextRole: {
        const auto text = hidden(item) ? std::nullopt : recognizedText(item);
        return text ? QString::fromStdString(OCRTextLayout::plainText(*text)) : QString();
    }
    case SizeRole:
        return LibraryTitle::sizeText(item, measures);
    case CopiedRole:
        // Without a clock the clip's own time serves as now, so its age comes out as zero.
        return QString::fromStdString(ClipSearch::relativeDescription(item.timestamp, now ? now() : item.timestamp,
                                                                      calendar ? calendar() : Calendar::utc()));
    case SensitiveRole:
        return item.isSensitive;
    case SwatchRole: {
        if (item.category != ClipCategory::color || !item.content.isText())
            return QString();
        const auto colour = LibraryColor::fromHex(item.content.text());
        return colour ? QColor(colour->red, colour->green, colour->blue).name() : QString();
    }
    case ThumbnailKindRole:
        return LibraryTitle::thumbnailKind(item);
    case ThumbnailSymbolRole:
        return LibraryTitle::thumbnailSymbol(item);
    case PictureRole:
        switch (item.content.kind()) {
        case ClipContent::Kind::image:
            return CardPictures::source("image", item.content.filename());
        case ClipContent::Kind::svg:
            return CardPictures::source("svg", item.content.filename());
        case ClipContent::Kind::video:
            return CardPictures::source("video", item.content.filename());
        case ClipContent::Kind::file:
            return CardPictures::source("doc", item.content.filename());
        // Text is the one kind that leaves the switch, to reach the link icon check below.
        case ClipContent::Kind::text:
            break;
        }
        if (item.category == ClipCategory::link && details.linkIconFilename)
            return CardPictures::source("image", *details.linkIconFilename);
        return QString();
    case ReminderRole: {
        if (!details.reminder)
            return QString();
        const Calendar at = calendar ? calendar() : Calendar::utc();
        return QString::fromStdString(
            ReminderTimes::badge(*details.reminder, now ? now() : item.timestamp, at, at.locale()));
    }
    case RevealedRole:
        return revealed_.contains(item.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> LibraryClipsModel::roleNames() const
{
    // QML delegates read the cells by these names, so renaming one means changing the delegates
    // that use it, and a new role needs an entry here.
    return {{ItemRole, "item"},
            {ClipIdRole, "clipId"},
            {SelectedRole, "selected"},
            {TitleRole, "title"},
            {TypeRole, "typeLabel"},
            {SourceRole, "source"},
            {SourceIconRole, "sourceIcon"},
            {PinboardRole, "pinboard"},
            {NoteRole, "note"},
            {TagsRole, "tags"},
            {ExtractedTextRole, "extractedText"},
            {SizeRole, "sizeText"},
            {CopiedRole, "copied"},
            {SensitiveRole, "sensitive"},
            {SwatchRole, "swatch"},
            {ThumbnailKindRole, "thumbnailKind"},
            {ThumbnailSymbolRole, "thumbnailSymbol"},
            {PictureRole, "picture"},
            {ReminderRole, "reminder"},
            {RevealedRole, "revealed"}};
}

}
