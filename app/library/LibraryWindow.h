#pragma once
#include "app/library/LibraryServices.h"
#include "core/base/Uuid.h"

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
class LibraryController;
class Scheduler;
class SettingsStore;
class Theme;
class ThumbnailCache;

// The library ("All Clips"): an ordinary titled, resizable window with a taskbar entry while it is
// open, made on the first show and kept for the life of the process (closing hides it). Main
// thread only; the program links the QML modules first (linkLibraryModule).
class LibraryWindow final : public QObject {
    Q_OBJECT
public:
    struct Lent {
        LibraryServices services;
        SettingsStore& settings;
        HelperTipStore& helperTips;
        Scheduler& scheduler;
        ThumbnailCache& thumbnails;
    };

    explicit LibraryWindow(Lent lent, QObject* parent = nullptr);
    ~LibraryWindow() override;

    // Brings the window up; with a clip, that clip is shown selected with its preview.
    void show(const std::optional<Uuid>& clip = std::nullopt);
    // Nothing until the first show.
    QQuickWindow* window() const;
    LibraryController* controller() const { return controller_.get(); }

private:
    void build();

    Lent lent_;
    std::unique_ptr<LibraryController> controller_;
    std::unique_ptr<LibraryBoard> board_;
    std::unique_ptr<EngineWindow> window_;
    std::unique_ptr<CardServices> cards_;
    Theme* theme_ = nullptr;
    QQuickItem* body_ = nullptr;
};

}
