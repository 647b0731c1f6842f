#pragma once
#include "platform/clipboard/Clipboard.h"

#include <QString>
#include <functional>
#include <optional>

namespace morvel {

// The clipboard's plain text, read without waiting: through Clipboard::read, so another program is
// asked on the selection thread, and an owner that never answers costs the caller nothing.
struct ClipboardText {
    // The next plain-text form to ask for: the first offered that was not asked for yet, until
    // one came.
    static std::optional<QString> nextForm(const ClipboardSnapshot& sofar);
    // The plain text a read brought (STRING as Latin-1, the others as UTF-8); nothing without one,
    // or when it is empty.
    static std::optional<QString> of(const ClipboardSnapshot& snapshot);
    // `done` runs later, never inside the call, on the main thread.
    static void read(Clipboard& clipboard, std::function<void(std::optional<QString>)> done);
};

}
