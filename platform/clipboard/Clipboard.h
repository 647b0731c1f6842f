#pragma once
#include "platform/clipboard/ClipboardSnapshot.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QMimeData;

namespace morvel {

// The desktop's clipboard (CLIPBOARD selection) with a change counter: every change of owner by
// another program adds one, and every write of ours adds one at the moment we write. An owner
// that exits is no change. Main thread only; callbacks run on the main thread.
class Clipboard {
public:
    // Given what a read has so far (the offered types, the forms that came, the forms asked for),
    // names the next form to fetch, or nothing when the read is done. It may run on another
    // thread: it must only look at its argument.
    using NextForm = std::function<std::optional<QString>(const ClipboardSnapshot& sofar)>;
    using ReadDone = std::function<void(ClipboardSnapshot snapshot)>;

    virtual ~Clipboard() = default;
    virtual long changeCount() const = 0;
    // Replaces the whole content with one write (one change); takes ownership of data. False when
    // the clipboard was not taken (another program's copy came first): nothing is counted then.
    virtual bool write(QMimeData* data) = 0;
    // Whether the clipboard currently holds our own write.
    virtual bool ownsContent() const = 0;
    // Puts our own clipboard content on the primary selection as well (what some terminals paste);
    // nothing when the clipboard holds another program's copy.
    virtual void copyToPrimary() = 0;

    // Reads what another program offers, without blocking the caller: first the types, then the
    // chosen forms. `done` runs later, never inside the call.
    virtual void read(NextForm next, ReadDone done) = 0;
    // From now on every change counted arrives in `changed`, in order: another program's copy, read
    // with `next` as soon as it was seen (while that program still owns it), or our own write.
    virtual void watch(NextForm next, ReadDone changed) = 0;

    // As the desktop's clipboard manager: the owner of the content counted as `changeCount` went
    // away and left the clipboard empty.
    virtual void setOwnerGoneHandler(std::function<void(long changeCount)> handler) = 0;
    // As the desktop's clipboard manager: a program about to exit asks that its content
    // (`changeCount`) be kept. The handler answers once, true when it keeps the content.
    virtual void
    setSaveRequestHandler(std::function<void(long changeCount, std::function<void(bool kept)> answer)> handler) = 0;
};

}
