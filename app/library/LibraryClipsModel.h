#pragma once
#include "app/library/LibraryTitle.h"
#include "app/popup/ClipListModel.h"
#include "app/popup/KeyedListModel.h"
#include "core/base/Calendar.h"

#include <functional>
#include <unordered_set>

namespace morvel {

// The library's shown clips in display order, keyed by clip id, with what the list's cells say.
// The rows point into the store's list and are replaced whenever that list changes.
class LibraryClipsModel final : public KeyedListModel<ClipRow> {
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
        PinboardRole,
        NoteRole,
        TagsRole,
        ExtractedTextRole,
        SizeRole,
        CopiedRole,
        SensitiveRole,
        SwatchRole,           // "#rrggbb" of a colour clip whose text reads as a colour, else empty
        ThumbnailSymbolRole,  // LibraryTitle::thumbnailSymbol
        ReminderRole,         // when the reminder fires, or how long ago it came due
        RevealedRole,         // a sensitive clip the user revealed in the list
    };

    explicit LibraryClipsModel(QObject* parent = nullptr) : KeyedListModel<ClipRow>(parent) {}

    // Which clips are selected, and the clock and calendar of the "Copied" and reminder texts.
    std::function<bool(const Uuid&)> isSelected;
    std::function<Instant()> now;
    std::function<Calendar()> calendar;
    // A picture's size for its title.
    LibraryTitle::PixelDimensions pixelDimensions;

    void setRows(std::vector<ClipRow> rows, bool contentsChanged);
    // No rows, their memory given back.
    void clear();
    void selectionChanged();
    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<ClipRow>& rows() const { return rows_; }
    int rowOf(const Uuid& id) const;
    Q_INVOKABLE int rowOfClip(const QString& id) const;
    // Shows or hides again a sensitive clip's title, tags and recognised text in the list. Kept by
    // clip id while the window lives, so a row scrolled away and back stays as the user left it.
    Q_INVOKABLE void toggleRevealed(const QString& id);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    bool hidden(const ClipItem& item) const { return item.isSensitive && !revealed_.contains(item.id); }

    std::unordered_set<Uuid, UuidHash> revealed_;
};

}
