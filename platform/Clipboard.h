#pragma once
#include <QString>

class QMimeData;

namespace morvel {

// The desktop's clipboard (CLIPBOARD selection) with a change counter: every change of owner by
// another program adds one, and every write of ours adds one at the moment we write.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual long changeCount() const = 0;
    // The plain text on the clipboard, or a null string when it holds none.
    virtual QString text() const = 0;
    // Replaces the whole content with one write (one change); takes ownership of data.
    virtual void write(QMimeData* data) = 0;
    // Whether the clipboard currently holds our own write.
    virtual bool ownsContent() const = 0;
};

}
