#pragma once

namespace morvel {

// What has keyboard focus in the application a paste would go to.
enum class PasteTargetKind { textInput, appOnly, noTarget, unknown };

}
