#pragma once
#include "platform/clipboard/ClipboardSnapshot.h"

#include <optional>
#include <string>

namespace morvel {

// The address of the page a copy was made in, for the source of a copy made in a browser. The
// Chromium family adds it to every copy from a page (ClipboardTypes::sourceURL), so it is read with
// the copy itself, on the selection thread; no other browser offers a way to ask for it (Linux has
// no scripting interface to them). Nothing is started and nothing waits.
struct BrowserTabInspector {
    // The address the copy came with, when it parses as an address with a scheme; nothing else of
    // the owner's bytes is taken.
    static std::optional<std::string> pageAddress(const ClipboardSnapshot& snapshot);
};

}
