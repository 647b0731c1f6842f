#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "app/popup/CardDrag.h"
#include "app/popup/CardMenu.h"
#include "app/popup/CardPictureSizes.h"
#include "app/popup/CategoryStripModel.h"
#include "app/popup/ClipPicker.h"
#include "app/popup/ClipStripModel.h"
#include "app/popup/HoverReadModel.h"
#include "app/popup/NewPinboardModel.h"
#include "app/popup/PopupBanners.h"
#include "app/popup/PopupSearch.h"
#include "app/popup/PopupSelection.h"
#include "app/popup/PopupServices.h"
#include "app/popup/PopupTips.h"
#include "app/popup/PopupTransition.h"
#include "app/popup/TagToastModel.h"
#include "platform/time/Scheduler.h"

namespace morvel {

// The popup's view: its parts, each an object of its own that a QML file draws (the search, the
// selection, the category strip, the new-pinboard chip, the banners, the clip strip, the tag
// toast), and what holds them together: the lifecycle the popup's controller drives, the keys,
// the minute's clock, and the reactions of one part to another. One instance serves the menu-bar
// popup and another the paste board (`isPasteBoard`). PopupBody.qml draws it; nothing here needs
// a display. Main thread only; every delay goes through the scheduler.
class ClipboardPopupView final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the popup")
    Q_PROPERTY(bool isPasteBoard READ isPasteBoard CONSTANT)
    // The header's buttons of windows not built yet show disabled.
    Q_PROPERTY(bool libraryBuilt READ libraryBuilt CONSTANT)
    Q_PROPERTY(bool settingsBuilt READ settingsBuilt CONSTANT)
    Q_PROPERTY(double topInset READ topInset CONSTANT)
    Q_PROPERTY(bool isPinned READ isPinned NOTIFY isPinnedChanged)
    Q_PROPERTY(bool escapeEnabled READ escapeEnabled NOTIFY escapeEnabledChanged)
    Q_PROPERTY(morvel::PopupSearch* search READ search CONSTANT)
    Q_PROPERTY(morvel::PopupSelection* selection READ selection CONSTANT)
    Q_PROPERTY(morvel::CategoryStripModel* pills READ pills CONSTANT)
    Q_PROPERTY(morvel::NewPinboardModel* newPinboard READ newPinboard CONSTANT)
    Q_PROPERTY(morvel::PopupBanners* banners READ banners CONSTANT)
    Q_PROPERTY(morvel::ClipStripModel* strip READ strip CONSTANT)
    Q_PROPERTY(morvel::TagToastModel* tagToast READ tagToast CONSTANT)

public:
    // The minute's clock: the cards' ages and the Reminders order follow it.
    static constexpr double clockInterval = 60;

    ClipboardPopupView(PopupServices services, bool isPasteBoard, double topInset, QObject* parent = nullptr);
    ~ClipboardPopupView() override;

    bool isPasteBoard() const { return isPasteBoard_; }
    bool libraryBuilt() const { return services_.appWindows.library; }
    bool settingsBuilt() const { return services_.appWindows.settings; }
    double topInset() const { return topInset_; }
    bool isPinned() const;
    // The duration of the animation the latest change asked for, in milliseconds.
    int transitionMs() const { return transition_.milliseconds(); }

    // The parts.
    PopupSearch* search() { return &search_; }
    PopupSelection* selection() { return &selection_; }
    CategoryStripModel* pills() { return &pills_; }
    NewPinboardModel* newPinboard() { return &newPinboard_; }
    PopupBanners* banners() { return &banners_; }
    PopupTips* tips() { return &tips_; }
    TagToastModel* tagToast() { return &tagToast_; }
    CardMenu* cardMenu() { return &menu_; }
    CardDrag* drag() { return &drag_; }
    ClipPicker* picker() { return &picker_; }
    ClipStripModel* strip() { return &strip_; }
    HoverReadModel* hoverRead() { return &hoverRead_; }

    // Lifecycle, from the host.
    Q_INVOKABLE void cameOnScreen();
    Q_INVOKABLE void disappeared();
    void popupWillShow();
    // The popup is about to show, or has just shown: the strip and the pills follow the store again.
    void popupShowing();
    void popupWillHide();
    void popupSessionExpired();
    // Filters, search, selection and the transient fields back to their start.
    void resetToDefaults();

    // Keys: Ctrl+1 to Ctrl+9 pick the n-th card; Escape leaves arranging or multi-select.
    Q_INVOKABLE void digitPressed(int digit);
    Q_INVOKABLE void escapePressed();
    bool escapeEnabled() const;

    // The header's buttons and the footer's Quit.
    Q_INVOKABLE void openLibrary();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void openHelp();
    Q_INVOKABLE void quit();

signals:
    void isPinnedChanged();
    void escapeEnabledChanged();

private:
    // Return in the search field.
    void submitSearch();
    // A new search, category or Reminders: the open card, the tips and (but for Reminders) the
    // selection go.
    void filtersChanged(bool clearsSelection);
    void multiSelectModeChanged();
    void refreshEscape();
    void scheduleClockTick();

    PopupServices services_;
    const bool isPasteBoard_;
    const double topInset_;
    PopupTransition transition_;
    CardPictureSizes pictureSizes_;
    HoverReadModel hoverRead_;
    PopupSearch search_;
    ClipPicker picker_;
    PopupSelection selection_;
    CategoryStripModel pills_;
    NewPinboardModel newPinboard_;
    PopupBanners banners_;
    PopupTips tips_;
    TagToastModel tagToast_;
    CardMenu menu_;
    CardDrag drag_;
    ClipStripModel strip_;
    bool escapeEnabled_ = false;
    Scheduler::Token clock_ = 0;
};

}
