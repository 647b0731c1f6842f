#pragma once
#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

namespace morvel {

class LibraryController;

// While the preview shows, the arrow keys and Escape are the preview's wherever the keyboard is in
// the window: they step through the clips and close the preview before any item sees them. A key
// with Shift, Control, Alt or Super held, a key typed into a text field, and a key for a menu or
// other popup of the window go on as usual. Installed on the window; main thread only.
class PreviewArrowKeys final : public QObject {
    Q_OBJECT
public:
    // `content` holds every item of the window but its popups.
    PreviewArrowKeys(LibraryController& library, QQuickWindow& window, QQuickItem& content, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the keyboard is where the preview may take its keys.
    bool keyboardFree() const;

    LibraryController& library_;
    QPointer<QQuickWindow> window_;
    QPointer<QQuickItem> content_;
};

}
