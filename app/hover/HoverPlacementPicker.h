#pragma once
#include <QObject>
#include <QVariantList>
#include <functional>

namespace morvel {

class SettingsStore;

// The settings' choice of where along the top edge the hover zone lies: a tile per placement,
// stored at once. Whenever the stored placement really changes while the picker is up (here or
// elsewhere), the new zones flash on the screen under the pointer. It is also the view object its
// QML draws.
class HoverPlacementPicker final : public QObject {
    Q_OBJECT
    // The tiles in order: {name, title, selected}.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
public:
    // `flash` shows the zones on the screen under the pointer.
    HoverPlacementPicker(SettingsStore& settings, std::function<void()> flash, QObject* parent = nullptr);

    QVariantList tiles() const;
    // A tile's click, by the placement's stored name.
    Q_INVOKABLE void choose(const QString& name);

signals:
    void changed();

private:
    SettingsStore& settings_;
    std::function<void()> flash_;
};

}
