#pragma once
#include "app/cards/faces/ClipValue.h"
#include "app/library/LibraryClipsModel.h"
#include "app/library/LibraryFilter.h"
#include "app/library/LibraryMotion.h"
#include "app/library/LibraryOptions.h"
#include "app/library/LibraryServices.h"
#include "app/library/LibrarySidebarModel.h"
#include "app/library/VideoLengths.h"
#include "app/popup/LatestJobRunner.h"
#include "app/store/ClipSearchIndex.h"
#include "core/library/LibraryPreviewState.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <unordered_set>
#include <vector>

namespace morvel {

// The library window without its drawing: the sidebar's filter and the search, the clips they show
// in order (a search ranks off the main thread, as the popup's does), the selection (one clip that
// the keys move, and the clips selected with it) with the preview, the keys, deletion and the
// board-or-list mode. It follows the store at once. Main thread only.
class LibraryController final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the library window")
    Q_PROPERTY(morvel::LibraryOptions* options READ options CONSTANT)
    Q_PROPERTY(morvel::LibraryMotion* motion READ motion CONSTANT)
    Q_PROPERTY(morvel::LibraryClipsModel* clips READ clips CONSTANT)
    Q_PROPERTY(morvel::LibrarySidebarModel* sidebar READ sidebar CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString filterTitle READ filterTitle NOTIFY filterChanged)
    Q_PROPERTY(bool isList READ isList WRITE setList NOTIFY viewModeChanged)
    Q_PROPERTY(QString selectedId READ selectedIdText NOTIFY selectionChanged)
    Q_PROPERTY(QVariant selectedItem READ selectedItem NOTIFY selectionChanged)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY selectionChanged)
    Q_PROPERTY(bool previewShowing READ previewShowing NOTIFY selectionChanged)
    // The preview fills the detail column (Large preview on and a clip showing).
    Q_PROPERTY(bool isLarge READ isLarge NOTIFY previewModeChanged)
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY shownChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY shownChanged)
    // The window shows: the views of the clips and of the selected clip exist.
    Q_PROPERTY(bool windowOpen READ isOpen NOTIFY openChanged)

public:
    static constexpr const char* viewModeKey = "morvel.library.viewMode";
    // A search shows its first this many rows as soon as they are known (a few screens of the list
    // or the board), then the rest.
    static constexpr std::size_t headRows = 200;

    explicit LibraryController(LibraryServices services, QObject* parent = nullptr);

    ClipboardStore& store() const { return services_.store; }
    LibraryOptions* options() { return &options_; }
    LibraryMotion* motion() { return &motion_; }
    LibraryClipsModel* clips() { return &clips_; }
    LibrarySidebarModel* sidebar() { return &sidebar_; }

    const LibraryFilter& filter() const { return filter_; }
    void setFilter(const LibraryFilter& filter);
    Q_INVOKABLE void chooseSidebarRow(int row);
    const QString& searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    QString filterTitle() const { return filter_.title(); }
    bool isList() const { return isList_; }
    void setList(bool list);

    // The shown clips' ids in display order.
    std::vector<Uuid> shownIds() const;
    const LibraryPreviewState<Uuid>& nav() const { return nav_; }
    // The selected clips in display order; the keyed clip is among them.
    std::vector<Uuid> selection() const;
    int selectionCount() const { return static_cast<int>(selected_.size()); }
    bool isSelected(const Uuid& id) const;
    QString selectedIdText() const;
    QVariant selectedItem() const;
    bool previewShowing() const;
    // The keyed clip wherever it is in the store (a search may hide it).
    const ClipItem* selectedClip() const;

    // A click: the clip alone selected, its preview open. With Shift the range from the last
    // clicked clip is selected, with Control the clip joins or leaves the selection.
    Q_INVOKABLE void open(const QString& id);
    Q_INVOKABLE void extendTo(const QString& id);
    Q_INVOKABLE void toggleSelected(const QString& id);
    Q_INVOKABLE void selectAll();
    // The modifier keys held now, for a click that says nothing of them.
    Q_INVOKABLE int keyboardModifiers() const;
    // Keyboard stepping through the shown clips; false when there is none.
    bool step(int offset, bool extending = false);
    bool openSelectedPreview();
    Q_INVOKABLE void togglePreview();
    Q_INVOKABLE void closePreview();
    bool isLarge() const;
    // The preview header's buttons: Large preview on or off (the content keeps the keyboard), and
    // the previous or next clip.
    Q_INVOKABLE void toggleLargePreview();
    Q_INVOKABLE void stepPreview(int offset) { step(offset); }
    // A key of the content: true when the library handled it (Qt key and modifiers).
    Q_INVOKABLE bool handleKey(int key, int modifiers);
    // The preview's own keys, from anywhere in the window while it shows: the arrows step as its
    // layout goes and Escape closes it. True when handled.
    bool handlePreviewKey(int key);
    // Deletes one clip (a card's or row's delete), without asking.
    Q_INVOKABLE void remove(const QString& id);
    void remove(const Uuid& id);
    // Deletes the selected clips; more than one only after the warning's "Delete".
    Q_INVOKABLE void deleteSelection();
    // A clip asked for by the popup: every clip shown, no search, the clip selected and previewed.
    void handleIncoming(const std::optional<Uuid>& id);
    // While the window is closed the views go, then the rows and the sidebar, and the store is not
    // followed; the filter, the search and the selection stay. Opened, the rows are built again,
    // then the views.
    void setOpen(bool open);
    bool isOpen() const { return open_; }

    QString emptySymbol() const;
    QString emptyMessage() const;
    Q_INVOKABLE void clearSearch() { setSearchText(QString()); }

signals:
    void searchTextChanged();
    void filterChanged();
    void viewModeChanged();
    void selectionChanged();
    void previewModeChanged();
    // The shown clips changed.
    void shownChanged();
    void openChanged();

private:
    void storeChanged();
    void rebuildSidebar();
    void refresh(bool storeChanged);
    void startSearch(std::shared_ptr<const ClipSearchIndex::Snapshot> snapshot, const std::string& query);
    void startRest(std::shared_ptr<const ClipSearchIndex::Snapshot> snapshot, const std::string& query,
                   std::shared_ptr<std::vector<bool>> kept);
    // The places of a search's rows, in the snapshot's list: shown unless the store changed since
    // (then false).
    bool showFound(const std::shared_ptr<const ClipSearchIndex::Snapshot>& snapshot, std::vector<std::uint32_t> places,
                   bool head = false);
    void finishSearch();
    // The ids of the store's list as it is, made once for every showing until it changes, then
    // edited where its journal tells.
    std::shared_ptr<const std::vector<Uuid>> listIds();
    // The rows at these places of the list whose ids are `ids`. `head`: the first rows of a search
    // whose rest is on its way (the selection stays meanwhile). `at`: the journal's change of the
    // list `ids` are of, when known. `dropped`: the rows shown are carried to `places`, those at
    // `dropped` left out and rows at `added` put in (MovedPlaces), so nothing needs comparing.
    void show(std::shared_ptr<const std::vector<Uuid>> ids, std::vector<std::uint32_t> places, bool storeChanged,
              bool head, std::optional<std::uint64_t> at, const std::vector<std::uint32_t>* dropped = nullptr,
              const std::vector<std::uint32_t>& added = {});
    void listChanged();
    void setNav(LibraryPreviewState<Uuid> nav, std::vector<Uuid> selected, std::optional<Uuid> anchor);
    const ClipItem* clip(const Uuid& id) const;
    std::vector<Uuid> range(const Uuid& from, const Uuid& to) const;

    LibraryServices services_;
    LibraryOptions options_;
    LibraryMotion motion_;
    VideoLengths videoLengths_;
    LibraryClipsModel clips_;
    LibrarySidebarModel sidebar_;
    LibraryFilter filter_;
    QString searchText_;
    bool isList_ = true;
    bool open_ = true;
    LibraryPreviewState<Uuid> nav_;
    std::vector<Uuid> selected_;                        // in the order they were selected
    std::unordered_set<Uuid, UuidHash> selectedSet_;    // the same, to look one up
    std::optional<Uuid> anchor_;                        // where a Shift range starts
    std::shared_ptr<const std::vector<Uuid>> listIds_;  // none until asked for
    std::uint64_t listIdsAt_ = 0;                       // the journal's change they are of
    // The journal's change when the rows were every clip of the list, in order.
    std::optional<std::uint64_t> rowsAllAt_;
    std::optional<std::uint64_t> shownAt_;  // the journal's change of the list the rows' ids are of
    // The newest search's snapshot, and the journal's change it is of.
    std::weak_ptr<const ClipSearchIndex::Snapshot> searched_;
    std::uint64_t searchedAt_ = 0;
    // A search's first rows, then the rest of its rows.
    LatestJobRunner searchJobs_;
    LatestJobRunner restJobs_;
};

}
