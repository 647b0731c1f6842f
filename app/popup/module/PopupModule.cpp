/*
 * Imports the popup's static QML plugin, then calls on linkCardsModule().
 */
#include "app/popup/module/PopupModule.h"
#include "app/cards/module/CardsModule.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Morvel_PopupPlugin)

namespace morvel {

void linkPopupModule() { linkCardsModule(); }

}
