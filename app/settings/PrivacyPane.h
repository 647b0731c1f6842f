#pragma once
#include "app/settings/SettingsServices.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace morvel {

// The Privacy pane: sensitive clips, the desktop search, pausing capture, and the programs whose
// copies are ignored. The typed name is the pane's own until it is added.
class PrivacyPane final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool blockSensitive READ blockSensitive WRITE setBlockSensitive NOTIFY changed)
    Q_PROPERTY(bool desktopSearch READ desktopSearch WRITE setDesktopSearch NOTIFY changed)
    Q_PROPERTY(bool capturePaused READ capturePaused WRITE setCapturePaused NOTIFY changed)
    Q_PROPERTY(QStringList excludedApps READ excludedApps NOTIFY changed)
    Q_PROPERTY(QString newAppName READ newAppName WRITE setNewAppName NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)

public:
    PrivacyPane(const SettingsServices& services, QObject* parent = nullptr);

    bool blockSensitive() const;
    void setBlockSensitive(bool value);
    bool desktopSearch() const;
    void setDesktopSearch(bool value);
    bool capturePaused() const;
    void setCapturePaused(bool value);
    QStringList excludedApps() const;
    QString newAppName() const { return newAppName_; }
    void setNewAppName(const QString& value);
    bool canAdd() const;

    // The running programs (Morvel aside) not yet ignored, without repeats, in code point order of
    // their NFC forms.
    Q_INVOKABLE QStringList runningAppNames() const;
    // Adds the trimmed name unless it is empty or listed already.
    Q_INVOKABLE void addExcluded(const QString& name);
    // "Add" or Return in the field: adds the typed name and empties the field.
    Q_INVOKABLE void addTyped();
    Q_INVOKABLE void removeExcluded(const QString& name);

signals:
    void changed();

private:
    SettingsServices services_;
    QString newAppName_;
};

}
