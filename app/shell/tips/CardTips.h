#pragma once
#include "app/shell/tips/TipEngine.h"

#include <QString>
#include <optional>

namespace morvel {

class CaptureLog;

// The two tips the clip cards show, and the engine's set-up at launch.
struct CardTips {
    enum class Kind { basics, copy };

    static constexpr const char* pasted = "morvel.popup.pasted";
    static constexpr const char* copied = "morvel.popup.copied";

    static TipDefinition basicsTip();
    // After two pastes from a card, and never once a clip was copied without pasting.
    static TipDefinition copyTip();

    // Daily display frequency; the datastore is "Tips" in testData when that is set and not
    // empty, else "Tips" in the data folder. A failure is logged and the engine runs from memory.
    static void configure(TipEngine& engine, CaptureLog& log, const std::optional<QString>& testData,
                          const std::optional<QString>& dataFolder);
};

}
