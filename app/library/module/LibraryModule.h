#pragma once

namespace morvel {

// Links the QML modules of the library (and the cards it shows) into the program.
void linkLibraryModule();

}
