#pragma once
#include "app/shell/tips/TipEngine.h"
#include "core/tips/HelperTip.h"

#include <QString>
#include <optional>

namespace morvel {

// The wording of one helper tip; shown once, exempt from the daily frequency.
struct HelperTipContent {
    HelperTip kind;
    std::optional<QString> actionTitle;

    std::string id() const;
    QString title() const;
    QString message() const;
    QString symbol() const;
    // One action "go" with the title when there is one.
    std::optional<QString> actionId() const;
    TipDefinition definition() const;

    static void registerAll(TipEngine& engine);
};

}
