/*
 * Filters the window's key presses ahead of its items and offers them to the library while the
 * preview shows. A key the library does not handle goes on to the focused item.
 */
#include "app/library/PreviewArrowKeys.h"
#include "app/library/LibraryController.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace morvel {

PreviewArrowKeys::PreviewArrowKeys(LibraryController& library, QQuickWindow& window, QQuickItem& content,
                                   QObject* parent)
    : QObject(parent)
    , library_(library)
    , window_(&window)
    , content_(&content)
{
    window.installEventFilter(this);
}

bool PreviewArrowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_ || event->type() != QEvent::KeyPress || !library_.previewShowing())
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    constexpr Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Returning false lets the key travel on as if there were no filter.
    if ((key->modifiers() & held) || !keyboardFree())
        return false;
    return library_.handlePreviewKey(key->key());
}

bool PreviewArrowKeys::keyboardFree() const
{
    QQuickItem* focused = window_ ? window_->activeFocusItem() : nullptr;
    // With no focused item, nothing else is waiting for the key.
    if (!focused || !content_)
        return true;
    // Matched by class name, so derived text items count too; a read-only field leaves the arrows
    // to the preview.
    const bool editing = (focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit"))
                         && !focused->property("readOnly").toBool();
    return !editing && (focused == content_ || content_->isAncestorOf(focused));
}

}
