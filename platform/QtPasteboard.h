#pragma once
#include "platform/Pasteboard.h"

#include <QObject>

namespace morvel {

// Pasteboard over QClipboard. Ownership is decided by the X selection owner, not by Qt's cached
// flag; the change Qt reports for our own write is not counted a second time.
class QtPasteboard final : public QObject, public Pasteboard {
    Q_OBJECT
public:
    explicit QtPasteboard(QObject* parent = nullptr);

    long changeCount() const override { return changeCount_; }
    QString text() const override;
    void write(QMimeData* data) override;
    bool ownsContent() const override;

private:
    unsigned long selectionOwner() const;

    long changeCount_ = 0;
    bool writing_ = false;
    unsigned long ownOwner_ = 0;
};

}
