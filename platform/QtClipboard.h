#pragma once
#include "platform/Clipboard.h"

#include <QObject>

namespace morvel {

// Clipboard over QClipboard. Ownership is decided by the X selection owner, not by Qt's cached
// flag; the change Qt reports for our own write is not counted a second time.
class QtClipboard final : public QObject, public Clipboard {
    Q_OBJECT
public:
    explicit QtClipboard(QObject* parent = nullptr);

    long changeCount() const override { return changeCount_; }
    QString text() const override;
    void write(QMimeData* data) override;
    bool ownsContent() const override;
    void read(TypeChooser wanted, ReadDone done) override;
    void setOwnerGoneHandler(std::function<void(long)> handler) override { ownerGone_ = std::move(handler); }
    void setSaveRequestHandler(std::function<void(long, std::function<void(bool)>)> handler) override
    {
        saveRequest_ = std::move(handler);
    }

private:
    unsigned long selectionOwner() const;

    long changeCount_ = 0;
    bool writing_ = false;
    unsigned long ownOwner_ = 0;
    std::function<void(long)> ownerGone_;
    std::function<void(long, std::function<void(bool)>)> saveRequest_;
};

}
