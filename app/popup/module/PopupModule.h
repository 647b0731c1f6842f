#pragma once

namespace morvel {

// Links the QML modules Morvel.Popup and Morvel.Cards into a program; call once before loading
// QML that imports them.
void linkPopupModule();

}
