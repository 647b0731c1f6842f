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
}
