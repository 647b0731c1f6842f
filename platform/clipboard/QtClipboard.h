#pragma once
#include "platform/clipboard/Clipboard.h"

#include <QObject>
#include <cstdint>
#include <memory>

namespace morvel {

class X11SelectionThread;

// Clipboard over QClipboard for our writes, and over a thread with an X connection of its own for
// counting other programs' copies, reading them and acting as the clipboard manager. Ownership is
// decided by the X selection owner, not by Qt's cached flag; the change Qt reports for our own
// write is not counted a second time. Qt's clipboard signals are silenced meanwhile, so that
// nothing (a text field checking whether it can paste) asks an owner on the main thread. Without
// an X display, Qt's change signal counts and reads go through Qt.
class QtClipboard final : public QObject, public Clipboard {
    Q_OBJECT
public:
    explicit QtClipboard(QObject* parent = nullptr);
    ~QtClipboard() override;

    long changeCount() const override;
    // Whether other programs' copies are counted yet: the X connection that counts them opens on
    // its own thread a moment after construction (at once without an X display).
    bool watching() const;
    bool write(QMimeData* data) override;
    bool ownsContent() const override;
    void copyToPrimary() override;
    void read(NextForm next, ReadDone done) override;
    void watch(NextForm next, ReadDone changed) override;
    void setOwnerGoneHandler(std::function<void(long)> handler) override { ownerGone_ = std::move(handler); }
    void setSaveRequestHandler(std::function<void(long, std::function<void(bool)>)> handler) override
    {
        saveRequest_ = std::move(handler);
    }

private:
    unsigned long selectionOwner() const;
    bool isOwnWindow(unsigned long window) const;
    // The content as Qt has it, read on a later turn (counted as the change now): our own, or any
    // without an X display.
    void readThroughQt(NextForm next, ReadDone done, bool own);

    std::unique_ptr<X11SelectionThread> selection_;
    long changeCount_ = 0;
    bool writing_ = false;
    unsigned long ownOwner_ = 0;
    std::uint32_t clientBase_ = 0;
    std::uint32_t clientMask_ = 0;
    NextForm watchNext_;
    ReadDone changed_;
    std::function<void(long)> ownerGone_;
    std::function<void(long, std::function<void(bool)>)> saveRequest_;
};

}
