#pragma once
#include "app/settings/SettingsServices.h"

#include <QObject>
#include <QString>

namespace morvel {

// The browser extension section of the General pane: the bridge's switch and whether the
// extension has been in touch lately. The bridge follows the setting by itself.
class BrowserExtensionSection final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    // "off", "connected" or "waiting": the colour of the status dot.
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(bool neverSeen READ neverSeen NOTIFY changed)

public:
    static constexpr double connectedFor = 604'800;  // seven days

    BrowserExtensionSection(const SettingsServices& services, QObject* parent = nullptr);

    bool enabled() const;
    void setEnabled(bool value);
    bool isConnected() const;
    QString state() const;
    QString statusText() const;
    QString detail() const;
    bool neverSeen() const;

signals:
    void changed();

private:
    SettingsServices services_;
};

}
