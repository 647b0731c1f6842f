#pragma once
#include "platform/clipboard/Clipboard.h"

#include <QObject>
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
    QString text() const override;
    void write(QMimeData* data) override;
    bool ownsContent() const override;
    void copyToPrimary() override;
    void read(TypeChooser wanted, ReadDone done) override;
    void setOwnerGoneHandler(std::function<void(long)> handler) override { ownerGone_ = std::move(handler); }
    void setSaveRequestHandler(std::function<void(long, std::function<void(bool)>)> handler) override
    {
        saveRequest_ = std::move(handler);
    }

private:
    unsigned long selectionOwner() const;
    // Our own content, read from Qt without a round trip through the X server.
    void readOwn(const TypeChooser& wanted, ReadDone done);

    std::unique_ptr<X11SelectionThread> selection_;
    long changeCount_ = 0;
    bool writing_ = false;
    unsigned long ownOwner_ = 0;
    std::function<void(long)> ownerGone_;
    std::function<void(long, std::function<void(bool)>)> saveRequest_;
};

}
