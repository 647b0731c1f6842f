#pragma once
#include "core/tips/FeaturesInUse.h"
#include "core/tips/HelperTipProgress.h"

namespace morvel {

class AppDefaults;
class SettingsStore;

// The user's helper-tip progress, kept under "morvel.tips.progress". Main thread only.
class HelperTipStore {
public:
    // Reads the progress; a missing or undecodable one starts fresh (nothing is written).
    explicit HelperTipStore(AppDefaults& defaults);

    const HelperTipProgress& progress() const { return progress_; }
    // Replaces the progress and writes it back.
    void setProgress(const HelperTipProgress& progress);

    // Marks the tip's feature as used and writes the progress, unless it was used before.
    void used(HelperTip tip);
    void noteWhatsAlreadyUsed(const FeaturesInUse& features, const SettingsStore& settings);

private:
    void save();

    AppDefaults& defaults_;
    HelperTipProgress progress_;
};

}
