#pragma once
#include "app/settings/SettingsServices.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace morvel {

// The Jot pane: jot notes on or off, where the panel appears, how long an untouched panel stays,
// and which copies bring it up.
class JotPane final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(QStringList corners READ corners CONSTANT)
    Q_PROPERTY(int corner READ corner WRITE setCorner NOTIFY changed)
    Q_PROPERTY(bool customCorner READ customCorner NOTIFY changed)
    Q_PROPERTY(double holdSeconds READ holdSeconds WRITE setHoldSeconds NOTIFY changed)
    Q_PROPERTY(QString holdText READ holdText NOTIFY changed)
    // [{label, on}] in the offered order.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)

public:
    JotPane(const SettingsServices& services, QObject* parent = nullptr);

    bool enabled() const;
    void setEnabled(bool value);
    QStringList corners() const;
    int corner() const;
    void setCorner(int index);
    bool customCorner() const;
    double holdSeconds() const;
    // Whole seconds within 2...20.
    void setHoldSeconds(double value);
    QString holdText() const;
    QVariantList categories() const;

    // Switches the offered category at `index` on or off; the others in the set stay as they are.
    Q_INVOKABLE void setCategory(int index, bool on);
    // Back to the top centre; a custom place stays stored.
    Q_INVOKABLE void resetCorner();
    // The jot panel comes up to be dragged where notes should appear.
    Q_INVOKABLE void setPosition();

signals:
    void changed();

private:
    SettingsServices services_;
};

}
