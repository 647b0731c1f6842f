#pragma once
#include "app/library/LibraryServices.h"
#include "app/popup/PopupServices.h"
#include "app/popup/SearchFoldingHold.h"
#include "core/base/Uuid.h"
#include "platform/time/Scheduler.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QQuickItem;
class QQuickWindow;

namespace morvel {

class CardServices;
class EngineWindow;
class HelperTipStore;
class LargePreviewTip;
class LibraryBoard;
class LibraryClipActions;
class LibraryController;
class LibraryInspector;
class PreviewArrowKeys;
class SettingsStore;
class Theme;
class ThumbnailCache;

// The library ("All Clips"): an ordinary titled, resizable window with a taskbar entry while it is
// open. Made on the first show and kept: closing hides it, where it keeps its size and place, and
// on the next turn of the loop lets go of what it showed (the rows, the views of the clips and of
// the selected one, the pictures and caches only it filled); the next show makes those again,
// with the filter, the search, the selection and the mode as they were. The search's folding of
// the history is made once the window has drawn its clips (a moment after it shows at the latest)
// and kept until it has been closed a minute. Main thread only; the
// program links the QML modules first (linkLibraryModule).
class LibraryWindow final : public QObject {
    Q_OBJECT
public:
    static constexpr double foldingKeptAfterClose = 60;

    struct Lent {
        LibraryServices services;
        SettingsStore& settings;
        HelperTipStore& helperTips;
        Scheduler& scheduler;
        ThumbnailCache& thumbnails;
        // The popup's prompts, toasts, clipboard writes and pastes, which the clip commands share.
        PopupServices popup;
    };

    explicit LibraryWindow(Lent lent, QObject* parent = nullptr);
    ~LibraryWindow() override;

    // Brings the window up; with a clip, that clip is shown selected with its preview.
    void show(const std::optional<Uuid>& clip = std::nullopt);
    // Nothing until the first show; kept once made, as are the others.
    QQuickWindow* window() const;
    LibraryController* controller() const { return controller_.get(); }
    LibraryInspector* inspector() const { return inspector_.get(); }
    LibraryClipActions* actions() const { return actions_.get(); }
    LargePreviewTip* largePreviewTip() const { return largePreviewTip_.get(); }
    LibraryBoard* board() const { return board_.get(); }
    // Puts the clip on the clipboard, closes the window and pastes into the window the user came
    // from, a quarter of a second later.
    void pasteAndClose(const ClipItem& item);

private:
    void build();
    void foldOnceDrawn();
    void visibilityChanged();
    void release();

    Lent lent_;
    SearchFoldingHold folding_;
    std::unique_ptr<LibraryController> controller_;
    std::unique_ptr<LibraryBoard> board_;
    std::unique_ptr<LibraryInspector> inspector_;
    std::unique_ptr<LibraryClipActions> actions_;
    std::unique_ptr<LargePreviewTip> largePreviewTip_;
    std::unique_ptr<EngineWindow> window_;
    std::unique_ptr<PreviewArrowKeys> previewKeys_;
    std::unique_ptr<CardServices> cards_;
    std::unique_ptr<Theme> theme_;
    QQuickItem* body_ = nullptr;
    QQuickItem* views_ = nullptr;  // the loader of the list or the board
    QMetaObject::Connection foldOnceDrawn_;
    Scheduler::Token releaseTask_ = 0;
};

}
