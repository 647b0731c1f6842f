import QtQuick
import Morvel.Cards

// Gives its parent a tooltip drawn by the desktop.
HoverHandler {
    id: area
    property string text
    onHoveredChanged: {
        if (hovered)
            TooltipPresenter.enter(area.parent, area.text)
        else
            TooltipPresenter.leave(area.parent)
    }
    // A new text while the pointer rests: the old tip goes, the new one comes after the delay.
    onTextChanged: if (hovered) TooltipPresenter.enter(area.parent, area.text)
}
