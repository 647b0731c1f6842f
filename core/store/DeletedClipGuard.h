#pragma once
#include <optional>
#include <set>
#include <string>

#include "core/base/Uuid.h"

namespace morvel {

// Stops a clip the user has just deleted from coming straight back while the clipboard still
// holds its content. One per clip store; not persisted.
struct DeletedClipGuard {
    struct Capture {
        Uuid id;
        std::string fingerprint;
        bool operator==(const Capture&) const = default;
    };

    std::optional<Capture> lastCaptured;
    std::optional<std::string> blocked;

    // The store kept a clip captured from the clipboard.
    void captured(const Uuid& id, const std::string& fingerprint);
    // The store deleted these clips (one, several, or a clear of the history).
    void removed(const std::set<Uuid>& ids);
    // The clipboard change was our own paste.
    void clipboardTakenByMorvel();
    // True when this content is not to be captured.
    bool blocks(const std::string& fingerprint) const;

    bool operator==(const DeletedClipGuard&) const = default;
};

}
