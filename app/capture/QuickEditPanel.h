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
// open only brings it forward with the user's edits; otherwise it opens afresh on the text given,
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
        // Puts the edited text on the clipboard as a copy of the user's.
        std::function<void(const QString&)> copy;
    };

    explicit QuickEditPanel(Lent lent, QObject* parent = nullptr);
    ~QuickEditPanel() override;

    void show(const QString& text);
    bool isOpen() const;

    // Nothing before the first show.
    QQuickWindow* window() const;
    QuickEditView* view() const { return view_; }

private:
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
