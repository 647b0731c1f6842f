#pragma once
#include "core/base/Geometry.h"
#include "core/cards/Skin.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace morvel {

class AppDefaults;
class ClipboardStore;
class HelperTipStore;
class SettingsStore;

// The paste board: a floating, titled, resizable window holding a popup view in board form, so the
// strip stays open beside other programs. Built on the first show and kept for the life of the
// process (closing hides it); its frame is saved when it closes and restored at every show. Main
// thread only.
class PasteBoardPanel final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* positionKey = "PasteBoardPanel.frame";

    struct Lent {
        AppDefaults& defaults;
        SettingsStore& settings;
        HelperTipStore& helperTips;
        ClipboardStore& store;
        // One poll of the clipboard watcher.
        std::function<void()> checkClipboard;
        // The board's popup view, made in the panel's engine and owned by `parent`.
        std::function<QQuickItem*(QQmlEngine& engine, QQuickItem* parent)> makeContent;
        // The main screen's frame (Qt's y-down coordinates), if there is a screen.
        std::function<std::optional<Rect>()> mainScreen;
    };

    explicit PasteBoardPanel(Lent lent, QObject* parent = nullptr);
    ~PasteBoardPanel() override;

    void show();
    // Nothing until the first show.
    QQuickWindow* panel() const { return panel_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanel();
    void applyBoardSkin(Skin skin);
    void saveFrame();

    Lent lent_;
    std::unique_ptr<QQuickWindow> panel_;
    QQuickItem* chrome_ = nullptr;
};

}
