#pragma once
#include "app/cards/theme/ThemeColours.h"
#include "core/cards/CuttingBoardMat.h"
#include "core/cards/Skin.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace morvel {

class SettingsStore;

// A skin made concrete for the views: colours, fills and strokes, the background behind a themed
// window, toolbar icon choices, the popup's own colours and the strip's card tilt. Hosts make one,
// set its skin (or let it follow the settings) and hand it to their views as the required property
// `theme`. The cutting-board values follow the current mat.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString skinName READ skinName WRITE setSkinName NOTIFY changed)
    Q_PROPERTY(bool desktopPrefersDark READ desktopPrefersDark WRITE setDesktopPrefersDark NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)

    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY changed)
    Q_PROPERTY(QColor infoStripFill READ infoStripFill NOTIFY changed)
    Q_PROPERTY(QColor tileFill READ tileFill NOTIFY changed)
    Q_PROPERTY(QColor tileStroke READ tileStroke NOTIFY changed)
    Q_PROPERTY(QColor controlTextStrong READ controlTextStrong NOTIFY changed)
    Q_PROPERTY(QColor controlFill READ controlFill NOTIFY changed)
    Q_PROPERTY(QColor controlStroke READ controlStroke NOTIFY changed)
    Q_PROPERTY(QColor footerText READ footerText NOTIFY changed)
    Q_PROPERTY(bool usesLiquidGlass READ usesLiquidGlass CONSTANT)
    // "clear", "black", "lightGrey", "cuttingBoard", "corkBoard", "picnic" or "blueprint".
    Q_PROPERTY(QString background READ background NOTIFY changed)
    // The colour of a plain background; for the glass skin the scheme's window colour, which a
    // window without a compositor shows instead of being transparent.
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY changed)
    Q_PROPERTY(QColor matColour READ matColour NOTIFY changed)
    Q_PROPERTY(QColor matGridColour READ matGridColour NOTIFY changed)
    Q_PROPERTY(double matGridIntensity READ matGridIntensity NOTIFY changed)
    Q_PROPERTY(QColor multiSelectAccent READ multiSelectAccent NOTIFY changed)
    // The popup's own colours.
    Q_PROPERTY(QColor pillOnFill READ pillOnFill NOTIFY changed)
    Q_PROPERTY(QColor pillOnText READ pillOnText NOTIFY changed)
    Q_PROPERTY(QColor mutedText READ mutedText NOTIFY changed)
    Q_PROPERTY(QColor notchBannerForeground READ notchBannerForeground NOTIFY changed)

    // The scheme's named colours.
    Q_PROPERTY(QColor label READ label NOTIFY changed)
    Q_PROPERTY(QColor secondaryLabel READ secondaryLabel NOTIFY changed)
    Q_PROPERTY(QColor tertiaryLabel READ tertiaryLabel NOTIFY changed)
    Q_PROPERTY(QColor quaternaryLabel READ quaternaryLabel NOTIFY changed)
    Q_PROPERTY(QColor controlBackground READ controlBackground NOTIFY changed)
    Q_PROPERTY(QColor window READ window NOTIFY changed)
    Q_PROPERTY(QColor material READ material NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor orange READ orange NOTIFY changed)
    Q_PROPERTY(QColor red READ red NOTIFY changed)
    Q_PROPERTY(QColor green READ green NOTIFY changed)
    Q_PROPERTY(QColor yellow READ yellow NOTIFY changed)

public:
    enum ToolbarIconKind { Library, Settings, Help, MultiSelect };
    Q_ENUM(ToolbarIconKind)

    explicit Theme(QObject* parent = nullptr);

    // Takes the skin and the mat from the settings from now on.
    void follow(const SettingsStore& settings);

    Skin skin() const { return skin_; }
    void setSkin(Skin skin);
    QString skinName() const;
    void setSkinName(const QString& name);
    bool desktopPrefersDark() const { return desktopPrefersDark_; }
    void setDesktopPrefersDark(bool dark);
    const CuttingBoardMat& mat() const { return mat_; }
    void setMat(const CuttingBoardMat& mat);
    bool dark() const { return ThemeColours::isDark(skin_, desktopPrefersDark_); }

    QColor secondaryText() const { return colours_.secondaryText; }
    QColor infoStripFill() const { return colours_.infoStripFill; }
    QColor tileFill() const { return colours_.tileFill; }
    QColor tileStroke() const { return colours_.tileStroke; }
    QColor controlTextStrong() const { return colours_.controlTextStrong; }
    QColor controlFill() const { return colours_.controlFill; }
    QColor controlStroke() const { return colours_.controlStroke; }
    QColor footerText() const { return colours_.footerText; }
    bool usesLiquidGlass() const { return false; }  // the earlier systems' branch: fill and stroke
    QString background() const;
    QColor backgroundColor() const;
    QColor matColour() const;
    QColor matGridColour() const;
    double matGridIntensity() const { return mat_.gridIntensity; }
    QColor multiSelectAccent() const;
    QColor pillOnFill() const { return popupColours_.pillOnFill; }
    QColor pillOnText() const { return popupColours_.pillOnText; }
    QColor mutedText() const { return popupColours_.mutedText; }
    QColor notchBannerForeground() const { return popupColours_.notchBannerForeground; }

    QColor label() const { return scheme().label; }
    QColor secondaryLabel() const { return scheme().secondaryLabel; }
    QColor tertiaryLabel() const { return scheme().tertiaryLabel; }
    QColor quaternaryLabel() const { return scheme().quaternaryLabel; }
    QColor controlBackground() const { return scheme().controlBackground; }
    QColor window() const { return scheme().window; }
    QColor material() const { return scheme().material; }
    QColor accent() const { return scheme().accent; }
    QColor orange() const { return scheme().orange; }
    QColor red() const { return scheme().red; }
    QColor green() const { return scheme().green; }
    QColor yellow() const { return scheme().yellow; }

    // The skin's own picture for a toolbar button as an image source; empty when the button
    // shows its symbol.
    Q_INVOKABLE QString toolbarIconSource(int kind) const;
    Q_INVOKABLE QColor toolbarIconColor(const QColor& fallback, int kind) const;
    // Degrees of rotation of the card at `position` in a strip of `of` cards.
    Q_INVOKABLE double tileTilt(int position, int of) const;

signals:
    void changed();

private:
    const SchemeColours& scheme() const { return SchemeColours::of(dark()); }
    void update();

    Skin skin_ = Skin::glass;
    bool desktopPrefersDark_ = false;
    CuttingBoardMat mat_ = CuttingBoardMat::standard;
    ThemeColours colours_;
    PopupColours popupColours_;
};

}
