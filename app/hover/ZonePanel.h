#pragma once
#include "app/hover/WindowFade.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace morvel {

// One panel of the zone preview: an unmanaged, click-through window over one zone rectangle, and
// the view object its QML draws (the fill, the border, the size label).
class ZonePanel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor fill READ fill NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QColor ink READ ink NOTIFY changed)
    Q_PROPERTY(bool labelShown READ labelShown NOTIFY changed)
public:
    // Builds the window and its view; nullptr when the view does not load.
    static std::unique_ptr<ZonePanel> make(QQmlEngine& engine, bool compositing);
    ~ZonePanel() override;

    void setLook(const QColor& tint, const QString& label, bool labelShown);
    QColor fill() const { return fill_; }
    QColor border() const { return border_; }
    QString label() const { return label_; }
    // The label's colour: white over the desktop, the tint where the box is drawn over white.
    QColor ink() const { return compositing_ ? QColor(Qt::white) : border_; }
    bool labelShown() const { return labelShown_; }
    QQuickWindow* window() const { return window_.get(); }
    // Where the window fades to (its opacity only shows with a compositing manager).
    double targetOpacity() const { return fade_->target(); }
    void fadeTo(double opacity, double seconds) { fade_->to(opacity, seconds); }

signals:
    void changed();

private:
    explicit ZonePanel(bool compositing);

    bool compositing_ = false;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<WindowFade> fade_;
    QColor fill_;
    QColor border_;
    QString label_;
    bool labelShown_ = false;
};

}
