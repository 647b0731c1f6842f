/*
 * An empty function whose call links in the plugin import beside it.
 */
#include "app/cards/module/CardsModule.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Morvel_CardsPlugin)

namespace morvel {

void linkCardsModule() {}

}
