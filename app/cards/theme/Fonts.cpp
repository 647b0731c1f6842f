#include "app/cards/theme/Fonts.h"

#include <QGuiApplication>

namespace morvel {

QFont Fonts::cardText()
{
    // Built as QML builds a text item's font: the default font, its family and size set.
    QFont font;
    font.setFamily(QString::fromLatin1(ui));
    font.setPixelSize(cardTextPixels);
    return font;
}

void Fonts::useForEveryWindow()
{
    QFont font = QGuiApplication::font();
    font.setFamily(QString::fromLatin1(ui));
    QGuiApplication::setFont(font);
}

}
