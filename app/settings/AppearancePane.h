#pragma once
#include "app/settings/SettingsServices.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

class QWindow;

namespace morvel {

class MatColorPanel;

// The Appearance pane: the skin, chosen from its swatches, and while the cutting board is chosen
// its mat (colour, grid lines, reset). Every change is stored at once; the status bar shows it on
// the real popup.
class AppearancePane final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList skins READ skins CONSTANT)
    Q_PROPERTY(QStringList skinTitles READ skinTitles CONSTANT)
    Q_PROPERTY(QString skin READ skin WRITE setSkin NOTIFY changed)
    Q_PROPERTY(bool cuttingBoard READ cuttingBoard NOTIFY changed)
    Q_PROPERTY(QColor matColour READ matColour NOTIFY changed)
    Q_PROPERTY(QString matHex READ matHex NOTIFY changed)
    Q_PROPERTY(double gridIntensity READ gridIntensity WRITE setGridIntensity NOTIFY changed)
    Q_PROPERTY(QString gridText READ gridText NOTIFY changed)
    Q_PROPERTY(QString matFootnote READ matFootnote NOTIFY changed)
    Q_PROPERTY(bool canResetMat READ canResetMat NOTIFY changed)

public:
    AppearancePane(const SettingsServices& services, MatColorPanel& colourPanel, QObject* parent = nullptr);
    ~AppearancePane() override;

    QStringList skins() const;
    QStringList skinTitles() const;
    QString skin() const;
    // A name that is no skin changes nothing.
    void setSkin(const QString& name);
    bool cuttingBoard() const;
    QColor matColour() const;
    QString matHex() const;
    double gridIntensity() const;
    void setGridIntensity(double value);
    QString gridText() const;
    QString matFootnote() const;
    bool canResetMat() const;

    Q_INVOKABLE void resetMat();
    // Brings the popup down as a preview and opens the colour window beside `settingsWindow`.
    Q_INVOKABLE void chooseMatColour(QWindow* settingsWindow);
    // The mat section went away: so does the colour window.
    Q_INVOKABLE void closeMatColour();
    // A colour from the colour window: the mat takes it and keeps its grid.
    void takeMatColour(const QColor& colour);

signals:
    void changed();

private:
    SettingsServices services_;
    MatColorPanel& colourPanel_;
};

}
