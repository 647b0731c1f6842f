/*
 * Writes the clipboard through QClipboard and, on X11, leaves counting and reading other programs'
 * copies to an X11SelectionThread. That thread's callbacks are posted to this object's thread
 * before a handler runs. Without an X connection selection_ stays null, and changeCount_, Qt's
 * change signal and readThroughQt() do the work instead. Our own content goes through
 * readThroughQt() in both cases.
 */
#include "platform/clipboard/QtClipboard.h"

#include "platform/clipboard/ClipboardTypes.h"
#include "platform/clipboard/X11SelectionThread.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace morvel {

namespace {

// Null before the application object exists or when Qt runs on another platform than X11, which is
// what selects the path without a selection thread.
QNativeInterface::QX11Application* x11()
{
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

Display* x11Display() { return x11() ? x11()->display() : nullptr; }

}

QtClipboard::QtClipboard(QObject* parent) : QObject(parent)
{
    if (auto* application = x11(); application && application->connection()) {
        // Windows of Qt's connection carry its client bits: an owner with them is one of ours.
        const xcb_setup_t* setup = xcb_get_setup(application->connection());
        clientBase_ = setup->resource_id_base;
        clientMask_ = setup->resource_id_mask;
        QPointer<QtClipboard> self(this);
        X11SelectionThread::Callbacks callbacks;
        // Runs on the selection thread, so it holds copies of the base and mask instead of
        // reaching into this object.
        callbacks.isOwnWindow = [base = clientBase_, mask = clientMask_](std::uint32_t window) {
            return (window & ~mask) == (base & ~mask);
        };
        // Called on the selection thread: the snapshot is queued, and changed_ is looked up only
        // when it arrives, so a handler set meanwhile gets it.
        callbacks.changed = [self](ClipboardSnapshot snapshot) {
            QMetaObject::invokeMethod(
                self.data(),
                [self, snapshot = std::move(snapshot)]() mutable {
                    if (self && self->changed_)
                        self->changed_(std::move(snapshot));
                },
                Qt::QueuedConnection);
        };
        callbacks.ownerGone = [self](long cc) {
            QMetaObject::invokeMethod(
                self.data(),
                [self, cc] {
                    if (self && self->ownerGone_)
                        self->ownerGone_(cc);
                },
                Qt::QueuedConnection);
        };
        callbacks.saveRequested = [self](long cc, std::uint64_t id) {
            QMetaObject::invokeMethod(
                self.data(),
                [self, cc, id] {
                    if (!self)
                        return;
                    if (!self->saveRequest_) {
                        // Without a handler the request is refused at once, so the program asking
                        // still gets its answer.
                        self->selection_->answerSaveRequest(id, false);
                        return;
                    }
                    self->saveRequest_(cc, [self, id](bool kept) {
                        if (self)
                            self->selection_->answerSaveRequest(id, kept);
                    });
                },
                Qt::QueuedConnection);
        };
        // The thread starts inside this constructor, so the callbacks must be complete by now.
        selection_ = std::make_unique<X11SelectionThread>(qgetenv("DISPLAY"), std::move(callbacks));
        // The selection thread sees every change of owner. Qt's own change signals would only make
        // its text fields ask the new owner, on this thread, whether there is text to paste: an owner
        // that never answers, or changes a thousand times a second, would hold up everything.
        QGuiApplication::clipboard()->blockSignals(true);
        return;
    }
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        // writing_ covers a change signalled from inside setMimeData(), before write() has
        // recorded the new owner.
        if (mode != QClipboard::Clipboard || writing_)
            return;
        if (ownsContent())
            return;  // counted when we wrote it
        ++changeCount_;
        if (changed_)
            readThroughQt(watchNext_, changed_, false);
    });
}

QtClipboard::~QtClipboard()
{
    // The clipboard object belongs to the application and outlives this one, so its signals are
    // turned on again.
    if (selection_)
        QGuiApplication::clipboard()->blockSignals(false);
}

long QtClipboard::changeCount() const { return selection_ ? selection_->changeCount() : changeCount_; }

bool QtClipboard::watching() const { return !selection_ || selection_->connected(); }

bool QtClipboard::write(QMimeData* data)
{
    writing_ = true;
    // Qt owns data from here on, also when write() goes on to return false.
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    writing_ = false;
    if (selection_) {
        // Qt's time stamp may be older than another program's copy made a moment ago: then the X
        // server kept that program as the owner, and the clipboard is not ours.
        const unsigned long owner = selectionOwner();
        if (owner == 0 || !isOwnWindow(owner))
            return false;
        // The selection thread sees this change of owner but does not count windows of ours, so
        // the write is counted here.
        selection_->countOwnWrite();
        ownOwner_ = owner;
    } else {
        ++changeCount_;
        ownOwner_ = selectionOwner();
    }
    // Our own content: nothing of it is read.
    if (changed_)
        readThroughQt({}, changed_, true);
    return true;
}

void QtClipboard::read(NextForm next, ReadDone done)
{
    // Our own content is already in this process, so only another program's copy is read on the
    // selection thread.
    if (!selection_ || ownsContent()) {
        readThroughQt(std::move(next), std::move(done), ownsContent());
        return;
    }
    QPointer<QtClipboard> self(this);
    selection_->read(std::move(next), [self, done = std::move(done)](ClipboardSnapshot snapshot) mutable {
        QMetaObject::invokeMethod(
            self.data(),
            [self, done = std::move(done), snapshot = std::move(snapshot)]() mutable {
                if (self)
                    done(std::move(snapshot));
            },
            Qt::QueuedConnection);
    });
}

void QtClipboard::watch(NextForm next, ReadDone changed)
{
    // Copied first, because next is moved to the selection thread below; the copy serves the path
    // that reads through Qt.
    watchNext_ = next;
    changed_ = std::move(changed);
    if (selection_)
        selection_->watch(std::move(next));
}

void QtClipboard::readThroughQt(NextForm next, ReadDone done, bool own)
{
    // Queued even on the same thread, so done never runs inside the caller. The change count is
    // taken now, at the call, not when the content is read.
    QMetaObject::invokeMethod(
        this,
        [this, next = std::move(next), done = std::move(done), own, cc = changeCount()] {
            ClipboardSnapshot snapshot;
            snapshot.changeCount = cc;
            snapshot.own = own;
            if (const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)) {
                for (const auto& type : data->formats())
                    if (!ClipboardTypes::isProtocolTarget(type))
                        snapshot.types << type;
                // An empty next, as write() passes, leaves only the types in the snapshot.
                while (next) {
                    const auto form = next(snapshot);
                    // A form named twice or never offered ends the loop, which keeps a next that
                    // repeats itself from running forever.
                    if (!form || snapshot.asked.contains(*form) || !snapshot.types.contains(*form))
                        break;
                    snapshot.asked << *form;
                    snapshot.data[*form] = data->data(*form);
                }
            }
            done(std::move(snapshot));
        },
        Qt::QueuedConnection);
}

void QtClipboard::copyToPrimary()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection() || !ownsContent())
        return;
    const QMimeData* source = clipboard->mimeData(QClipboard::Clipboard);
    if (!source)
        return;
    // The clipboard takes ownership of what it is given for each mode, so the primary selection
    // needs an object of its own with the bytes copied.
    auto* copy = new QMimeData;
    for (const auto& type : source->formats())
        copy->setData(type, source->data(type));
    clipboard->setMimeData(copy, QClipboard::Selection);
}

bool QtClipboard::ownsContent() const
{
    if (x11Display()) {
        const unsigned long owner = selectionOwner();
        // The owner must be the very window recorded by the last successful write, not just one of
        // ours. Testing for 0 matters because ownOwner_ is 0 until then, and an empty clipboard
        // would match it.
        return owner != 0 && owner == ownOwner_;
    }
    return QGuiApplication::clipboard()->ownsClipboard();
}

bool QtClipboard::isOwnWindow(unsigned long window) const
{
    // Compares the bits that the X server assigns to a client. With base 0x2a00000 and mask
    // 0x1fffff, window 0x2a00007 reduces to 0x2a00000 and is ours, while 0x2c00007 reduces to
    // 0x2c00000 and is not.
    return (window & ~static_cast<unsigned long>(clientMask_)) == (clientBase_ & ~clientMask_);
}

unsigned long QtClipboard::selectionOwner() const
{
    Display* display = x11Display();
    if (!display)
        return 0;
    // Asks the X server, not the owning program, so an owner that hangs does not hold up this
    // call.
    return XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
}

}
