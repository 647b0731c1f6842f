/*
 * Picks colours from the skin alone, with no state. A skin without a case of its own takes the
 * default, so pill fill and text must be changed together to stay readable.
 */
#include "app/popup/PopupStyle.h"

#include "app/cards/BoardBackground.h"

namespace morvel {

QColor PopupStyle::pillOnFill(Skin skin)
{
    switch (skin) {
    case Skin::light:
    case Skin::corkBoard:
    case Skin::picnic:
        return Qt::black;
    default:
        return Qt::white;
    }
}

QColor PopupStyle::pillOnText(Skin skin)
{
    switch (skin) {
    case Skin::light:
    case Skin::corkBoard:
    case Skin::picnic:
        return Qt::white;
    case Skin::blueprint:
        return BoardBackground::blueprintInk;
    default:
        return Qt::black;
    }
}

// Picnic falls to the default white here, though its pill is black.
std::optional<QColor> PopupStyle::notchBannerForeground(Skin skin)
{
    switch (skin) {
    case Skin::glass:
        return std::nullopt;
    case Skin::light:
    case Skin::corkBoard:
        return QColor(Qt::black);
    default:
        return QColor(Qt::white);
    }
}

}
