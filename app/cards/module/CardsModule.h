#pragma once

namespace morvel {

// Links the QML module Morvel.Cards into a program; call once before loading QML that imports it.
void linkCardsModule();

}
