#pragma once
#include <QObject>
#include <QPointer>

#include "app/popup/PopupServices.h"
#include "platform/time/Scheduler.h"

#include <functional>
#include <memory>

class QQmlEngine;
class QQuickItem;

namespace morvel {

class ActiveWindowTracker;
class DropHintPanel;
class DropTarget;
class X11WindowList;
class AppDefaults;
class CaptureLog;
class Capture;
class CardServices;
class ClipboardPopupView;
class PasteBoardPanel;
class StatusBarController;
class Theme;
class ThumbnailCache;
class ToastCenter;

// The popup view as the application runs it: the search shared with the paste board, the popup's
// view with everything it calls wired to the services that exist, and its QML item in the panel.
// Built once the store and capture are running; the program links the QML modules first
// (linkPopupModule).
class Popup final : public QObject {
    Q_OBJECT
public:
    // What the rest of the application lends.
    struct Lent {
        AppDefaults& defaults;
        ClipboardStore& store;
        SettingsStore& settings;
        AppState& appState;
        HelperTipStore& helperTips;
        Scheduler& scheduler;
        TipEngine& tips;
        StatusBarController& statusBar;
        Capture& capture;
        ActiveWindowTracker& windows;
        ToastCenter& toasts;
        CaptureLog& captureLog;
        ThumbnailCache& thumbnails;
    };
    // `configure` adds what the application knows beyond the lent pieces (quit, the library, ...).
    Popup(Lent lent, std::function<void(PopupServices&)> configure);
    ~Popup() override;

    ClipboardPopupView& view() { return *view_; }
    // The services of a view, for the paste board's own.
    PopupServices services() const { return services_; }
    // The folded search fields of the history, shared with the library.
    ClipSearchIndex& searchIndex() { return *searchIndex_; }
    // Makes the popup's root item in the engine (the panel's content factory); the engine gets the
    // cards' services the first time.
    QQuickItem* makeContent(QQmlEngine& engine, QQuickItem* parent, double topInset);
    // The root item of one view in an engine that has the cards' services, themed by `theme`; owned by
    // `parent`, so it goes before the engine.
    static QQuickItem* makeItem(QQmlEngine& engine, ClipboardPopupView& view, Theme& theme, QQuickItem* parent);
    // Shows the paste board, building it and its own view the first time.
    void showPasteBoard();
    // Nothing until the paste board was first shown.
    PasteBoardPanel* pasteBoard() { return pasteBoard_.get(); }

private:
    void prepare(QQmlEngine& engine);

    // Made on the first drag of several clips.
    void prepareDrops();

    Lent lent_;
    std::unique_ptr<X11WindowList> windowList_;
    std::unique_ptr<DropTarget> dropTarget_;
    std::unique_ptr<DropHintPanel> dropHint_;
    std::unique_ptr<ClipSearchIndex> searchIndex_;
    PopupServices services_;
    std::unique_ptr<ClipboardPopupView> view_;
    std::unique_ptr<CardServices> cards_;
    Theme* theme_ = nullptr;
    QQmlEngine* preparedEngine_ = nullptr;
    QPointer<QQuickItem> item_;  // the view's item in the panel
    // The paste board: a view of its own in a window of its own, with the cards' services of its engine.
    std::unique_ptr<ClipboardPopupView> boardView_;
    std::unique_ptr<CardServices> boardCards_;
    Theme* boardTheme_ = nullptr;
    std::unique_ptr<PasteBoardPanel> pasteBoard_;
};

}
