#pragma once
#include "app/popup/PopupServices.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace morvel {

class PopupSearch;

// What picking a clip does in the popup or the paste board (`isPasteBoard`): a click pastes it
// into the window the user came from, copies it where nothing can take a paste, or opens a link
// where nothing types; and the writes of our own texts and pictures that are pasted the same way.
// Main thread only.
class ClipPicker {
public:
    // How long the board waits, once the window in front is active again, before it pastes.
    static constexpr double boardPasteDelay = 0.1;

    ClipPicker(const PopupServices& services, const PopupSearch& search, bool isPasteBoard);

    void pasteSingle(const ClipItem& item);
    void copyOnly(const ClipItem& item, bool plainOnly, const QString& message);
    // Puts a text of ours on the clipboard and pastes it.
    void pasteText(const QString& text);
    // Pastes what we just wrote to the clipboard: from the board into the window in front, from
    // the popup once it has closed, then `thenInPopup`.
    void pasteOwnWrite(std::function<void()> thenInPopup = {});
    // Pastes clips one after another into the window the user came from.
    void pasteInOrder(std::vector<ClipItem> clips, bool sendEach);
    // A pinboard's clips, oldest first.
    void pastePinboardInOrder(const std::string& name, bool sendEach);

private:
    const PopupServices& services_;
    const PopupSearch& search_;
    const bool isPasteBoard_;
};

}
