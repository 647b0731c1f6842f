#pragma once
#include "app/settings/SettingsServices.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

namespace morvel {

class HotkeyRecording;

// The Opening pane: opening by resting the pointer at the top of a screen, the shortcuts, and
// closing when the pointer leaves. Sliders write their snapped value; rows that depend on a switch
// hide while it is off and their values stay stored.
class OpeningPane final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hoverEnabled READ hoverEnabled WRITE setHoverEnabled NOTIFY changed)
    Q_PROPERTY(QString hoverText READ hoverText NOTIFY changed)
    // The hover pickers' view objects (null: not in this build of the window).
    Q_PROPERTY(QObject* placementPicker READ placementPicker CONSTANT)
    Q_PROPERTY(QObject* screensPicker READ screensPicker CONSTANT)
    Q_PROPERTY(bool besideNotch READ besideNotch NOTIFY changed)
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(QString widthLabel READ widthLabel NOTIFY changed)
    Q_PROPERTY(QString widthText READ widthText NOTIFY changed)
    Q_PROPERTY(double height READ height WRITE setHeight NOTIFY changed)
    Q_PROPERTY(QString heightText READ heightText NOTIFY changed)
    Q_PROPERTY(double delay READ delay WRITE setDelay NOTIFY changed)
    Q_PROPERTY(QString delayText READ delayText NOTIFY changed)
    Q_PROPERTY(QList<QObject*> hotkeyRows READ hotkeyRows CONSTANT)
    Q_PROPERTY(bool shortcutsChanged READ shortcutsChanged NOTIFY changed)
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY changed)
    Q_PROPERTY(bool autoClose READ autoClose WRITE setAutoClose NOTIFY changed)
    Q_PROPERTY(double autoCloseDelay READ autoCloseDelay WRITE setAutoCloseDelay NOTIFY changed)
    Q_PROPERTY(QString autoCloseText READ autoCloseText NOTIFY changed)

public:
    static constexpr double widthStep = 20;
    static constexpr double autoCloseStep = 0.25;

    OpeningPane(const SettingsServices& services, QObject* parent = nullptr);
    ~OpeningPane() override;

    bool hoverEnabled() const;
    void setHoverEnabled(bool value);
    QString hoverText() const;
    QObject* placementPicker() const { return placementPicker_; }
    QObject* screensPicker() const { return screensPicker_; }
    bool besideNotch() const;
    double width() const;
    void setWidth(double value);
    QString widthLabel() const;
    QString widthText() const;
    double height() const;
    void setHeight(double value);
    QString heightText() const;
    double delay() const;
    void setDelay(double value);
    QString delayText() const;
    QList<QObject*> hotkeyRows() const { return hotkeyRows_; }
    bool shortcutsChanged() const;
    bool accessibilityGranted() const { return accessibilityGranted_; }
    bool autoClose() const;
    void setAutoClose(bool value);
    double autoCloseDelay() const;
    void setAutoCloseDelay(double value);
    QString autoCloseText() const;

    Q_INVOKABLE void resetToRecommended();
    Q_INVOKABLE void putShortcutsBack();
    Q_INVOKABLE void openPrivacySettings();
    // Asks the trust check again (the window came to the front, or General was chosen).
    Q_INVOKABLE void refreshAccessibility();
    // The pane went away: a recording under way stops.
    Q_INVOKABLE void disappear();

    // "%.2f s" in the "C" locale.
    static QString secondsText(double seconds);

signals:
    void changed();

private:
    SettingsServices services_;
    std::unique_ptr<HotkeyRecording> recording_;
    QList<QObject*> hotkeyRows_;
    bool accessibilityGranted_ = true;
    QObject* placementPicker_ = nullptr;
    QObject* screensPicker_ = nullptr;
};

}
