#pragma once
#include "app/popup/PopupServices.h"

#include <QUrl>
#include <optional>
#include <string>

namespace morvel {

// The clip commands the popup's card menu, the library's clip menu and its inspector share, so
// that they ask the same prompts and write the same way. Each acts on the clip as it is given;
// an answer that comes later (recognised text, a cut-out) still writes the clipboard. Main thread
// only.
struct ClipCommands {
    // "Add Note…" or "Edit Note…"; a saved answer becomes the clip's note.
    static QString noteTitle(const ClipItem& item);
    static void editNote(const PopupServices& services, const ClipItem& item);
    // "Add Tag…" or "Rename Tag…"; a name that is not blank becomes the clip's tag.
    static QString tagTitle(const ClipItem& item);
    static void editTag(const PopupServices& services, const ClipItem& item);
    static QString sensitiveTitle(const ClipItem& item);
    static QString sensitiveSymbol(const ClipItem& item);
    static void toggleSensitive(const PopupServices& services, const ClipItem& item);
    // The words in a picture, as plain text; a beep when it has none.
    static void copyRecognizedText(const PopupServices& services, const std::string& filename);
    // The picture without its background, as PNG and TIFF; a toast either way.
    static void removeBackgroundAndCopy(const PopupServices& services, const std::string& filename);
    // The address of a link clip: its text without the white space around it, when that reads
    // as an address.
    static std::optional<QUrl> linkURL(const ClipItem& item);
};

}
