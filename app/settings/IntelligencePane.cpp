/*
 * Connects two switches, summaries and custom tagging, to the settings store. Custom tagging is
 * stored directly, while summaries pass the modelAvailable() check first.
 */
#include "app/settings/IntelligencePane.h"
#include "app/settings/PaneFollow.h"
#include "app/shell/SettingsStore.h"

namespace morvel {

IntelligencePane::IntelligencePane(const SettingsServices& services, QObject* parent)
    : QObject(parent)
    , services_(services)
{
    const auto refresh = [this] { emit this->changed(); };
    follow(this, services_.settings.aiIntelligenceEnabled(), refresh);
    follow(this, services_.settings.customTaggingEnabled(), refresh);
}

bool IntelligencePane::summaries() const { return services_.settings.aiIntelligenceEnabled().get(); }

// modelAvailable() returns false, so a call stores nothing and only emits changed(), which makes a
// bound switch read summaries() again instead of staying where the user put it.
void IntelligencePane::setSummaries(bool value)
{
    if (modelAvailable())
        services_.settings.setAiIntelligenceEnabled(value);
    else
        emit changed();  // the switch shows the stored value again
}

bool IntelligencePane::customTagging() const { return services_.settings.customTaggingEnabled().get(); }
void IntelligencePane::setCustomTagging(bool value) { services_.settings.setCustomTaggingEnabled(value); }

}
