/*
 * Pulls the library's statically linked QML plugin into the program, with the cards'.
 */
#include "app/library/module/LibraryModule.h"
#include "app/cards/module/CardsModule.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Morvel_LibraryPlugin)

namespace morvel {

void linkLibraryModule() { linkCardsModule(); }

}
