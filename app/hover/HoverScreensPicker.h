#pragma once
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>

namespace morvel {

class HoverScreensController;
class SettingsStore;

// What the picker uses from outside.
struct HoverScreensPickerServices {
    SettingsStore& settings;
    HoverScreensController& screens;
    std::function<void(const std::function<QString()>&)> captureLog = {};
    // Flashes the hover zones of the connected screen with this id.
    std::function<void(const QString& screenId)> flash = {};
};

// The settings' choice of screens on which resting at the top opens the popup: every screen, only
// the built-in one, or screens ticked one by one (unplugged ones stay listed under their last
// name). It keeps nothing of its own: everything is read from the settings and the controller.
// It is also the view object its QML draws.
class HoverScreensPicker final : public QObject {
    Q_OBJECT
    // The offered choices: {name, title, current}.
    Q_PROPERTY(QVariantList choices READ choices NOTIFY changed)
    Q_PROPERTY(bool choosing READ choosing NOTIFY changed)
    // The screens under "Choose screens": {id, label, connected, ticked}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool hintShown READ hintShown NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(QString pausedText READ pausedText NOTIFY changed)
public:
    struct Row {
        QString id;
        QString label;
        bool connected = false;
        bool operator==(const Row&) const = default;
    };

    explicit HoverScreensPicker(HoverScreensPickerServices services, QObject* parent = nullptr);

    QVariantList choices() const;
    bool choosing() const;
    std::vector<Row> screenRows() const;
    QVariantList rows() const;
    bool hintShown() const;
    bool paused() const;
    QString pausedText() const;

    // A tap on a choice, by its stored name.
    Q_INVOKABLE void choose(const QString& name);
    Q_INVOKABLE void setTicked(const QString& id, bool on);
    // The pointer came onto a screen's row.
    Q_INVOKABLE void pointAt(const QString& id);

signals:
    void changed();

private:
    HoverScreensPickerServices s_;
};

}
