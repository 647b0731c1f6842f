#pragma once
#include "app/cards/faces/CardLabels.h"
#include "app/cards/faces/CardServices.h"
#include "app/library/LibraryTitle.h"
#include "app/popup/KeyedListModel.h"
#include "app/store/ClipItem.h"
#include "core/base/Calendar.h"
#include "core/store/ListJournal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace morvel {

// The library's shown clips in display order, keyed by clip id, with what the list's cells say.
// A row is a place in the store's list, read when the view asks for it, so a million rows cost
// their places alone. The rows are replaced whenever that list changes; the ids of the list they
// were taken from stay with them, so that the next rows are told apart from them all the same.
class LibraryClipsModel final : public KeyedListModel<std::uint32_t> {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        ItemRole = Qt::UserRole + 1,  // a ClipValue, as the cards take it
        ClipIdRole,
        SelectedRole,
        TitleRole,  // thirteen bullets while a sensitive clip is hidden
        TypeRole,
        SourceRole,
        SourceIconRole,  // the image source of the source program's icon, else empty
        PinboardRole,
        NoteRole,
        TagsRole,
        ExtractedTextRole,  // a picture's recognised text, without its heading marks
        SizeRole,           // LibraryTitle::sizeText
        CopiedRole,
        SensitiveRole,
        SwatchRole,           // "#rrggbb" of a colour clip whose text reads as a colour, else empty
        ThumbnailKindRole,    // LibraryTitle::thumbnailKind
        ThumbnailSymbolRole,  // LibraryTitle::thumbnailSymbol
        PictureRole,          // the image source of a picture, site icon, drawing, poster or document
        ReminderRole,         // when the reminder fires, or how long ago it came due
        RevealedRole,         // a sensitive clip the user revealed in the list
    };

    // A filter or search that changes most rows rebinds the list's rows rather than making them anew.
    explicit LibraryClipsModel(QObject* parent = nullptr) : KeyedListModel<std::uint32_t>(parent)
    {
        setRewritesInPlace(true);
    }

    // Which clips are selected, and the clock and calendar of the "Copied" and reminder texts.
    std::function<bool(const Uuid&)> isSelected;
    std::function<Instant()> now;
    std::function<Calendar()> calendar;
    // A picture's size for its title, and the measures of the size cell.
    CardLabels::Measures measures;
    // The image source of the icon of the program with this desktop-file id, or empty.
    std::function<QString(const std::string& appID)> appIcon;
    // The store's work for a clip the list shows: recognised text, picture metadata, link previews.
    CardServices::Enrichment enrichment;

    // The list the rows are places in (the store's), read as the rows are.
    void setList(const ClipList* list) { list_ = list; }
    // The rows at these places of the list, whose clip ids as of now `ids` holds at each place.
    void setRows(std::shared_ptr<const std::vector<Uuid>> ids, std::vector<std::uint32_t> places, bool contentsChanged);
    // Rows that are every place of the list, in order, made the rows of every place of the list
    // after these edits (whose ids `ids` holds): rows inserted and removed where the edits say,
    // without comparing them.
    void followList(std::shared_ptr<const std::vector<Uuid>> ids, const std::vector<ListJournal::Edit>& edits);
    // The rows carried to the list whose ids are `ids`: the rows at `dropped` (in order) removed,
    // rows inserted at `added` (rows of `places`, in order), the others in the same order, at
    // `places`, all told changed; nothing is compared.
    void carryRows(std::shared_ptr<const std::vector<Uuid>> ids, std::vector<std::uint32_t> places,
                   const std::vector<std::uint32_t>& dropped, const std::vector<std::uint32_t>& added = {});
    // No rows, their memory given back.
    void clear();
    void selectionChanged();
    int count() const { return static_cast<int>(rows_.size()); }
    // The clip of a row (below count()).
    const Uuid& idAt(std::size_t row) const { return (*ids_)[rows_[row]]; }
    const ClipItem& itemAt(std::size_t row) const { return (*list_)[rows_[row]]; }
    // The ids of the list the rows are places in (none before the first rows), and the places.
    const std::shared_ptr<const std::vector<Uuid>>& shownIds() const { return ids_; }
    const std::vector<std::uint32_t>& places() const { return rows_; }
    // Every row's clip id, in order.
    std::vector<Uuid> ids() const;
    int rowOf(const Uuid& id) const;
    Q_INVOKABLE int rowOfClip(const QString& id) const;
    // Shows or hides again a sensitive clip's title, tags and recognised text in the list. Kept by
    // clip id while the window lives, so a row scrolled away and back stays as the user left it.
    Q_INVOKABLE void toggleRevealed(const QString& id);
    // A row came on screen, or its clip or the visibility of the extracted-text column changed: a
    // link's preview is fetched, a picture's metadata made, and while the column shows a picture
    // without stored recognised text is recognised (kept by clip id while the window lives).
    // A clip's preview and metadata are asked for once until the rows change. `row`, where the
    // view has it, spares looking the clip up among every row.
    Q_INVOKABLE void rowShown(const QString& id, bool textWanted, int row = -1);
    // Measures came in late (a video's length): the size cells are asked again.
    void sizesLearned();

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    // The rows were written over in place: the list starts again from its top.
    void rowsRewritten();

private:
    void rewritten() override { emit rowsRewritten(); }
    bool hidden(const ClipItem& item) const { return item.isSensitive && !revealed_.contains(item.id); }

    std::optional<std::string> recognizedText(const ClipItem& item) const;
    // The clip of a row, when the list still holds it there.
    const ClipItem* clipAt(int row) const;

    const ClipList* list_ = nullptr;
    std::shared_ptr<const std::vector<Uuid>> ids_;

    std::unordered_set<Uuid, UuidHash> revealed_;
    std::unordered_set<Uuid, UuidHash> asked_;  // links and pictures the store was asked about
    std::unordered_map<Uuid, std::optional<std::string>, UuidHash> recognized_;
};

}
