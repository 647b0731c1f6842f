#pragma once
#include "core/cards/CuttingBoardMat.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace morvel {

// The four drawn surfaces behind the popup: the cutting mat with its grid, the cork board, the
// picnic cloth and the blueprint sheet. Each paints straight into its painter; the item chooses
// one by `kind` ("cuttingBoard", "corkBoard", "picnic", "blueprint"; anything else paints
// nothing) and follows the theme's mat.
class BoardBackground : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(double step READ step WRITE setStep NOTIFY changed)
    Q_PROPERTY(QColor matColour READ matColour WRITE setMatColour NOTIFY changed)
    Q_PROPERTY(double gridIntensity READ gridIntensity WRITE setGridIntensity NOTIFY changed)
    // Corners rounded to this radius (a skin's swatch); 0: square, as behind the popup.
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)
public:
    explicit BoardBackground(QQuickItem* parent = nullptr);

    QString kind() const { return kind_; }
    void setKind(const QString& kind);
    double step() const { return step_; }
    void setStep(double step);
    QColor matColour() const { return matColour_; }
    void setMatColour(const QColor& colour);
    double gridIntensity() const { return gridIntensity_; }
    void setGridIntensity(double intensity);
    double radius() const { return radius_; }
    void setRadius(double radius);

    void paint(QPainter* painter) override;

    static void paintCuttingBoard(QPainter& painter, QSizeF size, const CuttingBoardMat& mat, double step);
    static void paintBlueprint(QPainter& painter, QSizeF size, double step);
    static void paintCorkBoard(QPainter& painter, QSizeF size);
    static void paintPicnic(QPainter& painter, QSizeF size);

    // The picnic cloth's pieces.
    static std::vector<double> bands(double extent);
    static QPainterPath verticalBand(double x, double height, int seed);
    static QPainterPath horizontalBand(double y, double width, int seed);
    static int drawFlecks(QPainter& painter, QSizeF size);  // returns how many

    // The cork texture, made once (a seeded grain, no file needed).
    static const QImage& corkTexture();

    static const QColor corkBase;
    static const QColor picnicWhite, picnicLight, picnicDark;
    static const QColor blueprintDeep, blueprintBase, blueprintLift, blueprintInk;

signals:
    void changed();

private:
    QString kind_;
    double step_ = 24;
    QColor matColour_ = QColor::fromRgbF(0.078f, 0.271f, 0.235f);
    double gridIntensity_ = 0.35;
    double radius_ = 0;
};

}
