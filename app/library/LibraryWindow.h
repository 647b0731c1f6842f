#pragma once
#include "app/library/LibraryServices.h"
#include "app/popup/PopupServices.h"
#include "core/base/Uuid.h"
#include "platform/Scheduler.h"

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
class LibraryBoard;
class LibraryClipActions;
class LibraryController;
class LibraryInspector;
class SettingsStore;
class Theme;
class ThumbnailCache;

// The library ("All Clips"): an ordinary titled, resizable window with a taskbar entry while it is
// open. Made on the first show; closed, the window, its views and the shown rows go (on the next
// turn of the loop) and the next show makes them again, while the controller keeps the filter,
// the search, the selection and the mode. Main thread only; the program links the QML modules
// first (linkLibraryModule).
class LibraryWindow final : public QObject {
    Q_OBJECT
public:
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
    // Nothing until the first show, nor once closed.
    QQuickWindow* window() const;
    // Nothing until the first show; kept once made.
    LibraryController* controller() const { return controller_.get(); }
    // Nothing while there is no window.
    LibraryInspector* inspector() const { return inspector_.get(); }
    LibraryClipActions* actions() const { return actions_.get(); }
    // Puts the clip on the clipboard, closes the window and pastes into the window the user came
    // from, a quarter of a second later.
    void pasteAndClose(const ClipItem& item);

private:
    void build();
    void visibilityChanged();
    void tearDown();

    Lent lent_;
    std::unique_ptr<LibraryController> controller_;
    std::unique_ptr<LibraryBoard> board_;
    std::unique_ptr<LibraryInspector> inspector_;
    std::unique_ptr<LibraryClipActions> actions_;
    std::unique_ptr<EngineWindow> window_;
    std::unique_ptr<CardServices> cards_;
    std::unique_ptr<Theme> theme_;
    QQuickItem* body_ = nullptr;
    Scheduler::Token tearDownTask_ = 0;
};

}
