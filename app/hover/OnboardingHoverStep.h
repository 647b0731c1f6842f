#pragma once
#include <QObject>
#include <QString>

namespace morvel {

class SettingsStore;

// The onboarding's hover step: opening Morvel by resting the pointer at the top of the screen, on
// or off, and the size of the spot and the rest time, written straight into the settings (so they
// hold after the onboarding, whatever happens to it). Every value a slider proposes is snapped to
// its step and range. It is also the view object its QML draws.
class OnboardingHoverStep final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(double spotWidth READ spotWidth WRITE setSpotWidth NOTIFY changed)
    Q_PROPERTY(double spotHeight READ spotHeight WRITE setSpotHeight NOTIFY changed)
    Q_PROPERTY(double delay READ delay WRITE setDelay NOTIFY changed)
    Q_PROPERTY(QString widthText READ widthText NOTIFY changed)
    Q_PROPERTY(QString heightText READ heightText NOTIFY changed)
    Q_PROPERTY(QString delayText READ delayText NOTIFY changed)
    Q_PROPERTY(bool isAtRecommended READ isAtRecommended NOTIFY changed)
public:
    explicit OnboardingHoverStep(SettingsStore& settings, QObject* parent = nullptr);

    bool enabled() const;
    double spotWidth() const;
    double spotHeight() const;
    double delay() const;
    void setEnabled(bool value);
    void setSpotWidth(double proposed);
    void setSpotHeight(double proposed);
    void setDelay(double proposed);
    QString widthText() const;
    QString heightText() const;
    QString delayText() const;
    bool isAtRecommended() const;
    Q_INVOKABLE void resetToRecommended();

signals:
    void changed();

private:
    SettingsStore& settings_;
};

}
