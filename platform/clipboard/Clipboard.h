#pragma once
#include "platform/clipboard/ClipboardSnapshot.h"

#include <QString>
#include <QStringList>
#include <functional>

class QMimeData;

namespace morvel {

// The desktop's clipboard (CLIPBOARD selection) with a change counter: every change of owner by
// another program adds one, and every write of ours adds one at the moment we write. An owner
// that exits is no change. Main thread only; callbacks run on the main thread.
class Clipboard {
public:
    // Given the offered types, names the types whose bytes a read fetches. It may run on another
    // thread: it must only look at its argument.
    using TypeChooser = std::function<QStringList(const QStringList& types)>;
    using ReadDone = std::function<void(ClipboardSnapshot snapshot)>;

    virtual ~Clipboard() = default;
    virtual long changeCount() const = 0;
    // The plain text on the clipboard, or a null string when it holds none.
    virtual QString text() const = 0;
    // Replaces the whole content with one write (one change); takes ownership of data.
    virtual void write(QMimeData* data) = 0;
    // Whether the clipboard currently holds our own write.
    virtual bool ownsContent() const = 0;
    // Puts our own clipboard content on the primary selection as well (what some terminals paste);
    // nothing when the clipboard holds another program's copy.
    virtual void copyToPrimary() = 0;

    // Reads what another program offers, without blocking the caller: first the types, then the
    // bytes of the chosen ones. `done` runs later, never inside the call.
    virtual void read(TypeChooser wanted, ReadDone done) = 0;

    // As the desktop's clipboard manager: the owner of the content counted as `changeCount` went
    // away and left the clipboard empty.
    virtual void setOwnerGoneHandler(std::function<void(long changeCount)> handler) = 0;
    // As the desktop's clipboard manager: a program about to exit asks that its content
    // (`changeCount`) be kept. The handler answers once, true when it keeps the content.
    virtual void
    setSaveRequestHandler(std::function<void(long changeCount, std::function<void(bool kept)> answer)> handler) = 0;
};

}
