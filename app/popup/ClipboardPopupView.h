#pragma once
#include <QColor>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include "app/popup/CardPictureSizes.h"
#include "app/popup/ClipListModel.h"
#include "app/popup/HoverReadModel.h"
#include "app/popup/LatestJobRunner.h"
#include "app/popup/MenuEntry.h"
#include "app/popup/MultiDragBridge.h"
#include "app/popup/PillStripModel.h"
#include "app/popup/PopupServices.h"
#include "app/shell/tips/CardTips.h"
#include "app/shell/tips/TipEngine.h"
#include "core/store/ClipCategory.h"
#include "core/base/Instant.h"
#include "core/hover/NotchApps.h"
#include "core/tips/HelperTip.h"
#include "core/tips/HelperTipProgress.h"
#include "platform/Scheduler.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QMimeData;

namespace morvel {

// The popup's view: the state behind the header, banners, pill strip, clip strip and footers, the
// lists derived from it and every operation on it. One instance serves the menu-bar popup and
// another the paste board (`isPasteBoard`). QML draws it and forwards events; nothing here needs a
// display. Main thread only; every delay goes through the scheduler.
class ClipboardPopupView final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPasteBoard READ isPasteBoard CONSTANT)
    // The header's buttons of windows not built yet show disabled.
    Q_PROPERTY(bool libraryBuilt READ libraryBuilt CONSTANT)
    Q_PROPERTY(bool settingsBuilt READ settingsBuilt CONSTANT)
    Q_PROPERTY(double topInset READ topInset CONSTANT)
    Q_PROPERTY(double cardWidth MEMBER cardWidth CONSTANT)
    Q_PROPERTY(double cardHeight MEMBER cardHeight CONSTANT)
    Q_PROPERTY(double cardSpacing MEMBER cardSpacing CONSTANT)
    Q_PROPERTY(double maxTileWidth MEMBER maxTileWidth CONSTANT)
    Q_PROPERTY(ClipListModel* filtered READ filteredModel CONSTANT)
    Q_PROPERTY(PillStripModel* pills READ pillModel CONSTANT)
    Q_PROPERTY(HoverReadModel* hoverRead READ hoverRead CONSTANT)

    Q_PROPERTY(QString skin READ skinName NOTIFY skinChanged)
    Q_PROPERTY(QColor pillOnFill READ pillOnFill NOTIFY skinChanged)
    Q_PROPERTY(QColor pillOnText READ pillOnText NOTIFY skinChanged)
    Q_PROPERTY(bool mutesInWhite READ mutesInWhite NOTIFY skinChanged)
    Q_PROPERTY(QColor notchBannerForeground READ notchBannerForeground NOTIFY skinChanged)
    Q_PROPERTY(bool isPinned READ isPinned NOTIFY isPinnedChanged)
    Q_PROPERTY(int transitionMs READ transitionMs NOTIFY transitionMsChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY arrangingChanged)
    Q_PROPERTY(int clockTick READ clockTick NOTIFY clockTickChanged)
    Q_PROPERTY(QString stripResetID READ stripResetIDText NOTIFY stripResetIDChanged)

    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool searchFocused READ searchFocused WRITE setSearchFocused NOTIFY searchFocusedChanged)
    Q_PROPERTY(QString selectedCategory READ selectedCategoryName NOTIFY filtersChanged)
    Q_PROPERTY(QString selectedPinboard READ selectedPinboardName NOTIFY filtersChanged)
    Q_PROPERTY(bool showingReminders READ showingReminders NOTIFY filtersChanged)
    Q_PROPERTY(int allCount READ allCount NOTIFY pillsChanged)
    Q_PROPERTY(bool allIsOn READ allIsOn NOTIFY filtersChanged)

    Q_PROPERTY(bool multiSelectMode READ multiSelectMode NOTIFY multiSelectModeChanged)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY selectionOrderChanged)
    Q_PROPERTY(int orderedSelectionVisualCount READ orderedSelectionVisualCount NOTIFY selectionOrderChanged)
    Q_PROPERTY(bool moodBoardHovering READ moodBoardHovering WRITE setMoodBoardHovering NOTIFY moodBoardHoveringChanged)
    Q_PROPERTY(bool moodBoardInfoShown READ moodBoardInfoShown CONSTANT)
    Q_PROPERTY(bool escapeEnabled READ escapeEnabled NOTIFY escapeEnabledChanged)

    Q_PROPERTY(bool arrangingPills READ arrangingPills NOTIFY arrangingChanged)
    Q_PROPERTY(double arrangingSince READ arrangingSince NOTIFY arrangingChanged)
    Q_PROPERTY(QString draggingPill READ draggingPillName NOTIFY pillDragChanged)
    Q_PROPERTY(double dragPointerX READ dragPointerX NOTIFY pillDragChanged)
    Q_PROPERTY(double pillGrabDX READ pillGrabDX NOTIFY pillDragChanged)

    Q_PROPERTY(bool addingPinboard READ addingPinboard NOTIFY addingPinboardChanged)
    Q_PROPERTY(QString newPinboardName READ newPinboardName WRITE setNewPinboardName NOTIFY newPinboardNameChanged)
    Q_PROPERTY(
        bool newPinboardFocused READ newPinboardFocused WRITE setNewPinboardFocused NOTIFY newPinboardFocusedChanged)

    Q_PROPERTY(QString coachTileID READ coachTileIDText NOTIFY coachChanged)
    Q_PROPERTY(QString coachKind READ coachKindName NOTIFY coachChanged)
    Q_PROPERTY(QString helperTip READ helperTipName NOTIFY coachChanged)
    Q_PROPERTY(QString helperActionTitle READ helperActionTitleText NOTIFY coachChanged)
    Q_PROPERTY(QString helperClipID READ helperClipIDText NOTIFY coachChanged)
    Q_PROPERTY(bool showsTileCoach READ showsTileCoach NOTIFY coachChanged)

    Q_PROPERTY(bool hasTagToast READ hasTagToast NOTIFY tagToastChanged)
    Q_PROPERTY(QString tagToastID READ tagToastID NOTIFY tagToastChanged)
    Q_PROPERTY(QString tagToastText READ tagToastText NOTIFY tagToastChanged)

    Q_PROPERTY(QString notchAppName READ notchAppName NOTIFY bannersChanged)
    Q_PROPERTY(bool showsPasteOffBanner READ showsPasteOffBanner NOTIFY bannersChanged)
    Q_PROPERTY(bool pasteAccessFixing READ pasteAccessFixing NOTIFY bannersChanged)
    Q_PROPERTY(QString pasteOffTitle READ pasteOffTitle NOTIFY bannersChanged)
    Q_PROPERTY(QString pasteOffDetail READ pasteOffDetail NOTIFY bannersChanged)
    Q_PROPERTY(bool showsPausedBanner READ showsPausedBanner NOTIFY bannersChanged)
    Q_PROPERTY(QString routingPinboard READ routingPinboard NOTIFY bannersChanged)

    Q_PROPERTY(QString footerText READ footerText NOTIFY footerChanged)
    Q_PROPERTY(QString emptyStateSymbol READ emptyStateSymbol NOTIFY footerChanged)
    Q_PROPERTY(QString emptyStateMessage READ emptyStateMessage NOTIFY footerChanged)
    Q_PROPERTY(QString emptyStateHint READ emptyStateHint NOTIFY footerChanged)

public:
    struct TagToast {
        Uuid id;
        QString text;
        bool operator==(const TagToast&) const = default;
    };

    static constexpr double cardWidthValue = 150;
    static constexpr double cardHeightValue = 160;
    static constexpr double cardSpacingValue = 12;
    static constexpr double maxTileWidthValue = 300;
    static constexpr double clockInterval = 60;
    static constexpr double helperPause = 0.8;
    static constexpr double tagToastSeconds = 4.0;
    static constexpr double pillHoldSeconds = 0.4;
    static constexpr double pillMoveSlop = 3;
    static constexpr double pillDragGuardSeconds = 0.15;
    static constexpr double boardPasteDelay = 0.1;

    ClipboardPopupView(PopupServices services, bool isPasteBoard, double topInset, QObject* parent = nullptr);
    ~ClipboardPopupView() override;

    // Card metrics.
    const double cardWidth = cardWidthValue;
    const double cardHeight = cardHeightValue;
    const double cardSpacing = cardSpacingValue;
    const double maxTileWidth = maxTileWidthValue;

    bool isPasteBoard() const { return isPasteBoard_; }
    bool libraryBuilt() const { return services_.appWindows.library; }
    bool settingsBuilt() const { return services_.appWindows.settings; }
    double topInset() const { return topInset_; }
    ClipListModel* filteredModel() { return &filteredModel_; }
    PillStripModel* pillModel() { return &pillModel_; }
    HoverReadModel* hoverRead() { return &hoverRead_; }

    // Lifecycle, from the host.
    Q_INVOKABLE void cameOnScreen();
    Q_INVOKABLE void disappeared();
    void popupWillShow();
    // The popup is about to show, or has just shown (a skin preview shows it without popupWillShow):
    // the strip follows the store again.
    void popupShowing();
    void popupWillHide();
    void popupSessionExpired();
    void pasteAccessChanged() { emit bannersChanged(); }
    void resetToDefaults();
    void dismissCoach();

    // State (names as the Parts give them).
    const QString& searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    ClipCategory selectedCategory() const { return selectedCategory_; }
    const std::optional<std::string>& selectedPinboard() const { return selectedPinboard_; }
    bool showingReminders() const { return showingReminders_; }
    bool multiSelectMode() const { return multiSelectMode_; }
    const std::vector<Uuid>& selectionOrder() const { return selectionOrder_; }
    bool searchFocused() const { return searchFocused_; }
    void setSearchFocused(bool focused);
    bool addingPinboard() const { return addingPinboard_; }
    const QString& newPinboardName() const { return newPinboardName_; }
    void setNewPinboardName(const QString& name);
    bool newPinboardFocused() const { return newPinboardFocused_; }
    void setNewPinboardFocused(bool focused);
    bool moodBoardHovering() const { return moodBoardHovering_; }
    void setMoodBoardHovering(bool hovering);
    bool moodBoardInfoShown() const { return moodBoardInfoShown_; }
    int clockTick() const { return clockTick_; }
    const Uuid& stripResetID() const { return stripResetID_; }
    const std::optional<NotchApps::App>& notchAppSuggestion() const { return notchAppSuggestion_; }
    const std::optional<Uuid>& coachTileID() const { return coachTileID_; }
    const std::optional<CardTips::Kind>& coachKind() const { return coachKind_; }
    const std::optional<HelperTip>& helperTip() const { return helperTip_; }
    const std::optional<QString>& helperActionTitle() const { return helperActionTitle_; }
    const std::optional<Uuid>& helperClipID() const { return helperClipID_; }
    bool pendingHelper() const { return pendingHelper_ != 0; }
    const std::optional<TagToast>& tagToast() const { return tagToast_; }
    int toastToken() const { return toastToken_; }
    bool arrangingPills() const { return arrangingPills_; }
    double arrangingSince() const { return arrangingSince_; }
    const std::optional<std::string>& draggingPill() const { return draggingPill_; }
    const std::optional<std::vector<std::string>>& liveStripOrder() const { return liveStripOrder_; }
    double dragPointerX() const { return dragPointerX_; }
    double pillGrabDX() const { return pillGrabDX_; }
    bool pillDragJustEnded() const { return pillDragJustEnded_; }
    const std::optional<std::string>& pressedPill() const { return pressedPill_; }
    bool reduceMotion() const;
    int transitionMs() const { return transitionMs_; }
    bool isPinned() const;

    // Derived lists.
    const std::vector<const ClipItem*>& filtered() const { return filteredModel_.items(); }
    int reminderCount() const;
    std::vector<ClipCategory> visibleCategories() const;
    std::vector<const ClipItem*> orderedSelection() const;
    int orderedSelectionVisualCount() const;
    bool moodBoardDimmed(const ClipItem& item) const;
    bool canGrowForReading(const Uuid& id) const;
    std::vector<std::string> stripKeys() const;
    double tileWidth(const ClipItem& item) const;
    bool canPreview(const ClipItem& item) const;
    // Waits until the picture sizes asked for so far are known (tests and benchmarks).
    void waitForPictureSizes() { pictureSizes_.waitForReads(); }
    // Whether the strip is still to show the newest search or filter, which runs off the main
    // thread; finishStrip() waits for it and shows it.
    bool stripPending() const { return filterJobs_.pending(); }
    void finishStrip() { filterJobs_.finish(); }
    // Folds the history's search fields off the main thread now, so the first keystroke finds
    // them folded (it waits for the folding when it comes first, off the main thread too).
    void warmSearch();
    bool showsTileCoach() const;
    QString pinTipBoard() const;

    // Picking.
    void pasteSingle(const ClipItem& item);
    void copyOnly(const ClipItem& item, bool plainOnly, const QString& message);
    void pasteText(const QString& text);
    void toggleSelection(const ClipItem& item);
    void beginOrToggleSelection(const ClipItem& item);
    Q_INVOKABLE void exitMultiSelect();
    Q_INVOKABLE void deleteSelection();
    Q_INVOKABLE void pasteSequentially(bool sendEach);
    Q_INVOKABLE void pasteMoodBoard();
    void pastePinboardInOrder(const std::string& name, bool sendEach);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();

    // The cards (QML hands the clip id).
    Q_INVOKABLE void tapCard(const QString& id);
    Q_INVOKABLE void longPressCard(const QString& id);
    Q_INVOKABLE void copyCard(const QString& id);
    Q_INVOKABLE void removeCard(const QString& id);
    Q_INVOKABLE void extractText(const QString& text);
    Q_INVOKABLE void hoverCard(const QString& id, double x, double y);
    Q_INVOKABLE void leaveCard(const QString& id);
    Q_INVOKABLE void coachShown(const QString& id);
    Q_INVOKABLE void helperAction(const QString& id);
    Q_INVOKABLE void cardAppeared(int offset);
    // The pointer moved past the drag threshold with the button down on a card (an item in the
    // view's window): drags the clips the press carries out of the popup, until the drop.
    Q_INVOKABLE void dragCard(const QString& id, QObject* card = nullptr);
    // The clips a drag of several carries from the pressed card (text cards, or any card in
    // multi-select); none where the card's own drag of its file serves the press.
    std::vector<const ClipItem*> itemsForPress(const Uuid& pressed);
    const MultiDragBridge& multiDrag() const { return multiDrag_; }
    // Command-1 to Command-9: the n-th card of the strip.
    Q_INVOKABLE void digitPressed(int digit);
    Q_INVOKABLE void escapePressed();
    bool escapeEnabled() const;

    // Header.
    Q_INVOKABLE void submitSearch();
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void toggleMultiSelect();
    Q_INVOKABLE void openLibrary();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void openHelp();
    Q_INVOKABLE void quit();

    // Pills.
    Q_INVOKABLE void allPillClicked();
    Q_INVOKABLE void pillClicked(const QString& key);
    void categoryPillClicked(ClipCategory category);
    void remindersPillClicked();
    void pinboardPillClicked(const std::string& name);
    int allCount() const;
    bool allIsOn() const;
    Q_INVOKABLE void reportPillFrame(const QString& key, double x, double y, double width, double height);
    // The press-and-hold gesture of a keyed pill, in the strip's coordinates.
    Q_INVOKABLE void pillPressChanged(const QString& key, double x, double startX, double translationX,
                                      double translationY);
    Q_INVOKABLE void pillPressEnded();
    void startArrangingPills();
    Q_INVOKABLE void stopArrangingPills();
    void movePill(const std::string& key, double pointerX, double startX);
    void finishPillDrag();
    Q_INVOKABLE QVariantMap pillPose(double elapsed, int index) const;
    // Seconds since arranging began, on the application's clock.
    Q_INVOKABLE double arrangingElapsed() const { return now() - arrangingSince_; }

    // New pinboard chip.
    Q_INVOKABLE void addPinboardChipClicked();
    Q_INVOKABLE void commitNewPinboard();
    Q_INVOKABLE void cancelNewPinboard();

    // Banners.
    QString notchAppName() const;
    bool showsPasteOffBanner() const;
    bool pasteAccessFixing() const;
    QString pasteOffTitle() const;
    QString pasteOffDetail() const;
    bool showsPausedBanner() const;
    QString routingPinboard() const;
    Q_INVOKABLE void answerNotchApp(bool useSides);
    Q_INVOKABLE void fixPasteAccess();
    Q_INVOKABLE void resumeCapture();
    Q_INVOKABLE void stopCaptureRoute();

    // Tips.
    void afterAPause(std::function<void()> action);
    void showHelper(HelperTip tip, std::optional<Uuid> onCard);
    void showCoach(const Uuid& id);
    void runHelperAction(const ClipItem* item);
    void selectionChanged();
    // The tip engine's news of a tip: closing the shown helper tip or card tip dismisses it.
    void tipStatusChanged(const std::string& id, const TipStatus& status);

    // Tag toast.
    void showTagToast(const Uuid& id, const QString& tag);
    Q_INVOKABLE void commitTagToast(const QString& text);
    Q_INVOKABLE void dismissTagToast();

    // Footer and empty state.
    QString footerText() const;
    QString emptyStateSymbol() const;
    QString emptyStateMessage() const;
    QString emptyStateHint() const;

    // Menus, as descriptions; QML asks for them shown at a point of the screen.
    MenuSpec tileContextMenu(const ClipItem& item);
    MenuSpec pinboardPillMenu(const std::string& name);
    MenuSpec remindersPillMenu() const;
    MenuSpec selectionPinboardMenu();
    Q_INVOKABLE void showCardMenu(const QString& id, double globalX, double globalY);
    Q_INVOKABLE void showPillMenu(const QString& key, double globalX, double globalY);
    Q_INVOKABLE void showSelectionPinboardMenu(double globalX, double globalY);
    void saveImageToDisk(const std::string& filename, bool isSVG);
    void saveVideoToDisk(const std::string& filename);
    void removeBackgroundAndCopy(const std::string& filename);

    // The clip of an id in the store, or nothing.
    const ClipItem* clip(const Uuid& id) const;
    const ClipItem* clip(const QString& id) const;

    QString skinName() const;
    QColor pillOnFill() const;
    QColor pillOnText() const;
    bool mutesInWhite() const;
    // Transparent: the scheme's primary colour.
    QColor notchBannerForeground() const;
    QString selectedCategoryName() const;
    QString selectedPinboardName() const;
    QString draggingPillName() const;
    int selectionCount() const { return static_cast<int>(selectionOrder_.size()); }
    QString stripResetIDText() const;
    QString coachTileIDText() const;
    QString coachKindName() const;
    QString helperTipName() const;
    QString helperActionTitleText() const;
    QString helperClipIDText() const;
    bool hasTagToast() const { return tagToast_.has_value(); }
    QString tagToastID() const;
    QString tagToastText() const;

    // Where menus are shown; tests replace it to read the description instead.
    std::function<void(MenuSpec menu, QPointF globalPosition)> presentMenu;
    // Runs a drag until the drop (a QDrag) and says whether a program took it; tests replace it to
    // read the data and answer for the drop.
    std::function<bool(MultiDragBridge::Drag drag)> performDrag;

signals:
    void skinChanged();
    void isPinnedChanged();
    void transitionMsChanged();
    void clockTickChanged();
    void stripResetIDChanged();
    void searchTextChanged();
    void searchFocusedChanged();
    void filtersChanged();
    void pillsChanged();
    void multiSelectModeChanged();
    void selectionOrderChanged();
    void moodBoardHoveringChanged();
    void escapeEnabledChanged();
    void arrangingChanged();
    void pillDragChanged();
    void addingPinboardChanged();
    void newPinboardNameChanged();
    void newPinboardFocusedChanged();
    void coachChanged();
    void tagToastChanged();
    void bannersChanged();
    void footerChanged();

private:
    // Reactions of the body.
    void storeItemsChanged();
    // The strip, the pills and the counts follow the store's list.
    void followStore();
    // A hidden popup does no work for the store's changes: it lets go of its rows, which point into
    // the store's list, and follows the store again when it shows.
    bool hiddenPopup() const;
    void fallBehindStore();
    void lastTaggedIDChanged();
    // The strip follows the state. A search runs off the main thread, but not after a change of
    // the store (`storeChanged`): the rows must point into the store's new list before anything
    // draws them.
    void refilter(bool storeChanged = false);
    void startSearch(const std::string& query, std::function<bool(const ClipItem&)> keeps);
    void showFiltered(std::vector<const ClipItem*> shown);
    void showRows(std::vector<ClipRow> rows, const ClipListModel::Plan& plan, int planVersion);
    void refreshPills();
    void refreshRows();
    void multiSelectModeDidChange();
    void scheduleClockTick();
    void setTransition(int milliseconds);
    void refreshEscape();

    // State writes with their reactions.
    void setSelectedCategory(ClipCategory category);
    void setSelectedPinboard(std::optional<std::string> name);
    void setShowingReminders(bool showing);
    void setMultiSelectMode(bool on);
    void setSelectionOrder(std::vector<Uuid> order);
    void setAddingPinboard(bool adding);
    void setArrangingPills(bool arranging);
    void setCoach(std::optional<Uuid> tile, std::optional<CardTips::Kind> kind, std::optional<HelperTip> tip,
                  std::optional<QString> actionTitle, std::optional<Uuid> clip);
    void setTagToast(std::optional<TagToast> toast);

    bool plainTextHeld() const;
    void log(const std::function<QString()>& message) const;
    void toast(const QString& message, const QString& icon) const;
    void hidePopup(bool fast) const;
    void saveTipProgress(const std::function<void(HelperTipProgress&)>& change);
    bool popupVisible() const;
    Instant now() const;
    Calendar calendar() const;
    // Writes the clipboard ourselves in one write, noted so that it is not captured.
    void writeOwnClipboard(QMimeData* data);
    void savePayload(const QString& folder, const std::string& filename, const QString& title);
    void ownWriteOfText(const QString& text);

    PopupServices services_;
    const bool isPasteBoard_;
    const double topInset_;
    mutable CardPictureSizes pictureSizes_;
    ClipListModel filteredModel_;
    LatestJobRunner filterJobs_;
    PillStripModel pillModel_;
    HoverReadModel hoverRead_;
    MultiDragBridge multiDrag_;

    std::optional<NotchApps::App> notchAppSuggestion_;
    QString searchText_;
    ClipCategory selectedCategory_ = ClipCategory::all;
    std::optional<std::string> selectedPinboard_;
    bool showingReminders_ = false;
    bool multiSelectMode_ = false;
    std::vector<Uuid> selectionOrder_;
    std::map<Uuid, QRectF> tileFrames_;
    std::optional<std::string> draggingPill_;
    double dragPointerX_ = 0;
    std::optional<std::vector<std::string>> liveStripOrder_;
    std::map<std::string, QRectF> pillFrames_;
    bool pillDragJustEnded_ = false;
    bool arrangingPills_ = false;
    Instant arrangingSince_ = 0;
    std::optional<std::string> pressedPill_;
    Scheduler::Token pillHold_ = 0;
    double pillGrabDX_ = 0;
    std::optional<Uuid> coachTileID_;
    std::optional<CardTips::Kind> coachKind_;
    std::optional<HelperTip> helperTip_;
    std::optional<QString> helperActionTitle_;
    std::optional<Uuid> helperClipID_;
    Scheduler::Token pendingHelper_ = 0;
    int clockTick_ = 0;
    Uuid stripResetID_;
    bool moodBoardHovering_ = false;
    const bool moodBoardInfoShown_ = false;
    bool searchFocused_ = false;
    bool addingPinboard_ = false;
    QString newPinboardName_;
    bool newPinboardFocused_ = false;
    std::optional<TagToast> tagToast_;
    int toastToken_ = 0;

    int transitionMs_ = 0;
    int reminderCount_ = 0;
    bool storeChanged_ = true;
    bool behindStore_ = false;
    bool escapeEnabled_ = false;
    std::optional<Uuid> lastTaggedID_;
    Scheduler::Token clock_ = 0;
    Scheduler::Token dragGuard_ = 0;
    std::vector<Scheduler::Token> toastTimers_;
};

}
