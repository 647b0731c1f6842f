/*
 * Wraps Qt's clipboard with a change counter that goes up once per write of ours and once per
 * change by others. Qt's changed signal drives the count for others, while write() counts for
 * itself and remembers the X11 selection owner, by which ownsContent() later recognises our
 * content. Without an X11 display, Qt's own ownership answer is used.
 */
#include "platform/QtClipboard.h"

#include "platform/ClipboardTypes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <X11/Xlib.h>

namespace morvel {

namespace {
Display* x11Display()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}
}

QtClipboard::QtClipboard(QObject* parent) : QObject(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        // Qt can emit the signal from inside setMimeData, before ownOwner_ is updated; writing_
        // keeps that from being counted on top of write()'s own increment.
        if (mode != QClipboard::Clipboard || writing_)
            return;
        if (ownsContent())
            return;  // counted when we wrote it
        ++changeCount_;
    });
}

QString QtClipboard::text() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText())
        return {};
    return data->text();
}

void QtClipboard::read(TypeChooser wanted, ReadDone done)
{
    // Queued, so done never runs inside the call to read() but on a later pass of this object's
    // event loop, and not at all if the object is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, wanted = std::move(wanted), done = std::move(done)] {
            ClipboardSnapshot snapshot;
            // Taken in the same pass as the data, so the count belongs to the content being read.
            snapshot.changeCount = changeCount_;
            if (const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)) {
                for (const auto& type : data->formats())
                    if (!ClipboardTypes::isProtocolTarget(type))
                        snapshot.types << type;
                // Only the types the chooser picks are fetched, since each may mean a transfer
                // from the owning program.
                for (const auto& type : wanted(snapshot.types))
                    snapshot.data[type] = data->data(type);
            }
            done(std::move(snapshot));
        },
        Qt::QueuedConnection);
}

void QtClipboard::write(QMimeData* data)
{
    writing_ = true;
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    writing_ = false;
    ++changeCount_;
    // Must follow setMimeData, which is what makes our window the selection owner.
    ownOwner_ = selectionOwner();
}

bool QtClipboard::ownsContent() const
{
    if (x11Display()) {
        const unsigned long owner = selectionOwner();
        // Owner 0 means nobody holds the selection, so it must not match an ownOwner_ that is
        // itself 0.
        return owner != 0 && owner == ownOwner_;
    }
    return QGuiApplication::clipboard()->ownsClipboard();
}

unsigned long QtClipboard::selectionOwner() const
{
    Display* display = x11Display();
    if (!display)
        return 0;
    return XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
}

}
