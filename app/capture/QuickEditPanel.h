#pragma once
#include "platform/windows/ActiveWindowTracker.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QQuickItem;
class QQuickWindow;

namespace morvel {

class EngineWindow;
class QuickEditView;

// Quick edit: a small floating window to touch up a text before it is copied. A show while it is
// open only brings it forward with the user's edits; otherwise it opens afresh on the text given
// (open(): at once, waiting for the clipboard's text, else the newest text clip's, else none),
// centred at its first size. It takes the keyboard (typing needs it on X11) and gives it back to
// the window the user came from when it hides: Cancel, Escape, Copy or the window's close button.
// Nothing of it is kept between openings. The window is made on the first show and kept. Main
// thread only.
class QuickEditPanel final : public QObject {
    Q_OBJECT
public:
    static constexpr int width = 560;
    static constexpr int height = 400;
    static constexpr int minimumWidth = 400;
    static constexpr int minimumHeight = 280;

    struct Lent {
        ActiveWindowTracker& windows;
        // Puts the edited text on the clipboard as a copy of the user's made in `source`, the
        // window the user came from (the one that stays in front on other desktops).
        std::function<void(const QString& text, const std::optional<WindowInfo>& source)> copy;
        // Reads the clipboard's plain text without waiting for it; answers on a later turn.
        std::function<void(std::function<void(std::optional<QString>)>)> readClipboardText = {};
        std::function<std::optional<QString>()> newestTextClip = {};
    };

    explicit QuickEditPanel(Lent lent, QObject* parent = nullptr);
    ~QuickEditPanel() override;

    // The hotkey: opens on the clipboard's text, which fills in once read.
    void open();
    void show(const QString& text);
    bool isOpen() const;

    // Nothing before the first show.
    QQuickWindow* window() const;
    QuickEditView* view() const { return view_; }

private:
    // Hands the view's Copy on with where the user came from.
    std::function<void(const QString&)> copier();
    void present(QuickEditView* view);
    EngineWindow* ensureWindow();
    void hide();
    void hidden();

    Lent lent_;
    std::unique_ptr<EngineWindow> window_;
    QuickEditView* view_ = nullptr;
    QQuickItem* content_ = nullptr;
    // The window that had the keyboard before the panel took it.
    std::optional<WindowInfo> cameFrom_;
};

}
