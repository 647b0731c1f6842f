#pragma once
#include "app/settings/SettingsServices.h"

#include <QObject>

namespace morvel {

// The Intelligence pane: the on-device model (there is none on this system, so summaries stay
// unavailable and their switch keeps the stored value) and custom tagging.
class IntelligencePane final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool modelAvailable READ modelAvailable CONSTANT)
    Q_PROPERTY(bool summaries READ summaries WRITE setSummaries NOTIFY changed)
    Q_PROPERTY(bool customTagging READ customTagging WRITE setCustomTagging NOTIFY changed)

public:
    IntelligencePane(const SettingsServices& services, QObject* parent = nullptr);

    static bool modelAvailable() { return false; }
    bool summaries() const;
    // Refused while the model is unavailable.
    void setSummaries(bool value);
    bool customTagging() const;
    void setCustomTagging(bool value);

signals:
    void changed();

private:
    SettingsServices services_;
};

}
