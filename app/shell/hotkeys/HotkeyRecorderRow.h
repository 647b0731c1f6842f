#pragma once
#include "core/hotkeys/HotkeyAction.h"
#include "core/hotkeys/HotkeyCombo.h"
#include "core/hotkeys/HotkeyPolicy.h"

#include <QObject>
#include <QString>
#include <optional>

class QKeyEvent;

namespace morvel {

class HotkeyManager;
class HotkeyRecording;
class SettingsStore;

// The settings row of one shortcut: it shows the combination, records a new one when its key
// field is clicked (every key of the application goes to it meanwhile), refuses unsuitable ones
// with the reason, offers Reset and Cancel, and warns when another program holds the shortcut.
// HotkeyRecorderRow.qml (qrc:/morvel/shell/) draws it.
class HotkeyRecorderRow final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool recording READ recording NOTIFY changed)
    Q_PROPERTY(QString fieldText READ fieldText NOTIFY changed)
    // "cancel", "reset" or "" (no button).
    Q_PROPERTY(QString sideButton READ sideButton NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    // "rejection", "recording", "refused" or "".
    Q_PROPERTY(QString hintKind READ hintKind NOTIFY changed)
    Q_PROPERTY(bool hovering MEMBER hovering_ NOTIFY changed)
public:
    HotkeyRecorderRow(HotkeyAction action, SettingsStore& settings, HotkeyRecording& session, HotkeyManager& hotkeys,
                      QObject* parent = nullptr);
    ~HotkeyRecorderRow() override;

    QString title() const;
    bool recording() const { return recording_; }
    QString fieldText() const;
    QString sideButton() const;
    QString hint() const;
    QString hintKind() const;
    std::optional<HotkeyPolicy::Rejection> rejection() const { return rejection_; }
    HotkeyCombo current() const;

    // The key field was clicked.
    Q_INVOKABLE void clickField();
    // The Cancel or Reset button was clicked.
    Q_INVOKABLE void clickSideButton();
    // The row went away (the settings window closed).
    Q_INVOKABLE void disappear();

    // A key went down while recording: its stored key code and modifier bits.
    void handle(std::uint16_t keyCode, std::uint64_t modifiers);
    // The held modifiers changed while recording.
    void modifiersChanged(std::uint64_t modifiers);

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void stopListening();
    void set(const HotkeyCombo& combo);
    void readRefused();
    QString recordingLabel() const;

    HotkeyAction action_;
    SettingsStore& settings_;
    HotkeyRecording& session_;
    HotkeyManager& hotkeys_;
    bool recording_ = false;
    bool listening_ = false;
    std::uint64_t heldModifiers_ = 0;
    std::optional<HotkeyPolicy::Rejection> rejection_;
    bool refused_ = false;
    bool hovering_ = false;
};

}
