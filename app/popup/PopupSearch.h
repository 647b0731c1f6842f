#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/popup/ClipListModel.h"
#include "app/popup/HistoryCounts.h"
#include "app/popup/LatestJobRunner.h"
#include "app/popup/PopupServices.h"
#include "app/popup/SearchFoldingHold.h"
#include "app/popup/ShownClips.h"
#include "app/store/ClipSearchIndex.h"
#include "core/popup/PopupSessionExpiry.h"
#include "platform/time/Scheduler.h"
#include "core/store/ClipCategory.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QQuickWindow;

namespace morvel {

class CardPictureSizes;
class PopupTransition;

// The popup's search and filters (category, pinboard, Reminders) and the clips they leave, the
// strip's rows (`filtered`), with what the footer and the empty state say about them. A search
// runs off the main thread and only the newest one's answer is shown. The search field draws it.
// Main thread only.
class PopupSearch final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the popup view")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool searchFocused READ searchFocused WRITE setSearchFocused NOTIFY searchFocusedChanged)
    Q_PROPERTY(morvel::ClipListModel* filtered READ filteredModel CONSTANT)
    Q_PROPERTY(QString footerText READ footerText NOTIFY shownChanged)
    Q_PROPERTY(QString emptyStateSymbol READ emptyStateSymbol NOTIFY shownChanged)
    Q_PROPERTY(QString emptyStateMessage READ emptyStateMessage NOTIFY shownChanged)
    Q_PROPERTY(QString emptyStateHint READ emptyStateHint NOTIFY shownChanged)

public:
    // Tuning. A keystroke's search that answers within this is drawn in the typed letter's frame:
    // one frame instead of two (the letter, then the result), which on a software renderer take as
    // long as the search.
    static constexpr std::chrono::milliseconds keystrokeResultWait{10};
    // The first cards' pictures are measured ahead, so the strip opens with their widths known.
    static constexpr std::size_t measuredAhead = 30;
    // The strip's rows: the first clips shown, and as many more each time it is scrolled near its
    // last (a history of a million is never handed to the view whole).
    static constexpr std::size_t stripRows = 200;
    // Seconds from the popup's showing to the search's folding of the history (its first frame
    // drawn, before the first keystroke as a rule), and from its closing to letting the folding go:
    // a popup opened again within its session shows its search as it was left.
    static constexpr double warmSearchDelay = SearchFoldingHold::warmDelay;
    static constexpr double foldingKeptAfterClose = PopupSessionExpiry::ttl;

    // `pictureSizes` measures the first cards' pictures before their rows are shown.
    PopupSearch(const PopupServices& services, PopupTransition& transition, CardPictureSizes& pictureSizes,
                bool isPasteBoard, QObject* parent = nullptr);
    ~PopupSearch() override;

    // A hidden popup does no work for the store's changes: its strip lets go of its rows, which
    // point into the store's list, and follows the store again when the popup shows.
    bool behindStore() const { return behindStore_; }
    // The popup is about to show, or has just shown (a skin preview shows it without
    // popupWillShow): the strip follows the store again, then caughtUpWithStore.
    void popupShowing();

    const QString& searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    bool searchFocused() const { return searchFocused_; }
    void setSearchFocused(bool focused);
    ClipCategory selectedCategory() const { return selectedCategory_; }
    void setSelectedCategory(ClipCategory category);
    const std::optional<std::string>& selectedPinboard() const { return selectedPinboard_; }
    void setSelectedPinboard(std::optional<std::string> name);
    bool showingReminders() const { return showingReminders_; }
    void setShowingReminders(bool showing);
    // No category, pinboard or Reminders selected.
    bool showsAll() const;

    // The strip's rows: the first of the clips shown, more as the strip shows cards near the last
    // (cardShown).
    ClipListModel* filteredModel() { return &filteredModel_; }
    void cardShown(int row);
    // Every clip shown, in order.
    const std::vector<const ClipItem*>& filtered() const { return filtered_.all(); }
    int reminderCount() const { return counts().reminders(); }
    // The store's clips counted by category, pinboard and reminder, as the list is now.
    const HistoryCounts& counts() const;

    // Whether the strip is still to show the newest search or filter, which runs off the main
    // thread; finishStrip() waits for it and shows it.
    bool stripPending() const { return filterJobs_.pending(); }
    // The same, and the clips shown past the strip's rows too.
    void finishStrip();
    // The window that draws the strip: every clip shown past its rows is ranked once their frame
    // is on screen (the ranking's threads took the cores that frame was drawn on).
    void drawnIn(QQuickWindow& window);
    // Folds the history's search fields off the main thread now, so the first keystroke finds
    // them folded (it waits for the folding when it comes first, off the main thread too).
    void warmSearch();
    // The popup shows: the history is folded a moment later, unless still held. It hides: the
    // folding is let go of once the session is over, its memory given back (an idle Morvel holds
    // no folded copy of its history).
    void popupWillShow();
    void popupWillHide();
    // The minute's tick: the Reminders order and its overdue marks follow the clock.
    void clockTicked();

    // Return in the field (`submitted`), the field's clear button.
    Q_INVOKABLE void submit() { emit submitted(); }
    Q_INVOKABLE void clear();

    QString footerText() const;
    QString emptyStateSymbol() const;
    QString emptyStateMessage() const;
    QString emptyStateHint() const;

signals:
    void searchTextChanged();
    void searchFocusedChanged();
    void categoryChanged();
    void pinboardChanged();
    void remindersChanged();
    void submitted();
    void caughtUpWithStore();
    // The rows shown, or what is said about them, changed.
    void shownChanged();

private:
    void storeItemsChanged();
    bool hiddenPopup() const;
    void fallBehindStore();
    void followStore();
    // The strip follows the state. A search runs off the main thread, but not after a change of
    // the store (`storeChanged`): the rows must point into the store's new list before anything
    // draws them.
    void refilter(bool storeChanged = false);
    std::vector<const ClipItem*> reminders(const std::string& query, bool searching) const;
    void startSearch(const std::string& query, std::function<bool(const ClipItem&)> keeps);
    void startRest(std::shared_ptr<const ClipSearchIndex::Snapshot> snapshot, const std::string& query,
                   std::shared_ptr<std::vector<bool>> kept);
    void startRestAfterFrame(std::shared_ptr<const ClipSearchIndex::Snapshot> snapshot, const std::string& query,
                             std::shared_ptr<std::vector<bool>> kept);
    void startPendingRest();
    // The clips at those places of the store's list, while it is the snapshot's.
    std::optional<ShownClips> resolved(const ClipSearchIndex::Snapshot& snapshot,
                                       std::vector<std::uint32_t> positions) const;
    // `whole`: every clip the state shows, which the footer counts; else rows shown until it comes.
    void showFiltered(ShownClips shown, bool whole = true);
    // The ids of the strip's first rows were the clips shown.
    static std::vector<Uuid> stripIds(const ShownClips& shown);
    void showRows(ShownClips shown, const ClipListModel::Plan& plan, int planVersion, bool whole);

    const PopupServices& services_;
    PopupTransition& transition_;
    CardPictureSizes& pictureSizes_;
    ClipListModel filteredModel_;
    ShownClips filtered_;
    std::size_t counted_ = 0;  // the clips of the last whole result
    LatestJobRunner filterJobs_;
    LatestJobRunner restJobs_;
    std::function<void()> pendingRest_;  // until the rows' frame is on screen
    QPointer<QQuickWindow> window_;
    QString searchText_;
    bool searchFocused_ = false;
    ClipCategory selectedCategory_ = ClipCategory::all;
    std::optional<std::string> selectedPinboard_;
    bool showingReminders_ = false;
    int reminderCount_ = 0;
    mutable HistoryCounts counts_;  // brought up to the store's list when read
    bool storeChanged_ = true;
    const bool isPasteBoard_;
    bool behindStore_ = false;
    SearchFoldingHold folding_;
};

}
