#include "app/cards/Fonts.h"

namespace morvel {

QFont Fonts::cardText()
{
    // Built as QML builds a text item's font: the default font, its family and size set.
    QFont font;
    font.setFamily(QString::fromLatin1(ui));
    font.setPixelSize(cardTextPixels);
    return font;
}

}
