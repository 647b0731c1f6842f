#pragma once
#include "app/cards/faces/ClipValue.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickTextDocument>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace morvel {

class CardServices;

// What the library's large preview of one clip shows, by kind: the link preview, a colour
// swatch, the text (rich when its rich form reads), a picture or the missing-file state, an SVG
// drawing or icon, a video player or poster, a PDF viewer or a document thumbnail; and whether a
// sensitive clip is masked. ClipPreview.qml draws it.
class ClipPreviewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY changed)
    Q_PROPERTY(bool isRevealed READ isRevealed WRITE setIsRevealed NOTIFY changed)
    Q_PROPERTY(bool playsVideo READ playsVideo WRITE setPlaysVideo NOTIFY changed)

    // "link", "colour", "text", "picture", "missing", "icon", "video", "poster", "pdf", "document".
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString pictureSource READ pictureSource NOTIFY changed)
    Q_PROPERTY(double picturePadding READ picturePadding NOTIFY changed)
    // A picture clip's whole picture, for the zoomable viewer.
    Q_PROPERTY(QString fullPictureSource READ fullPictureSource NOTIFY changed)
    Q_PROPERTY(QColor colour READ colour NOTIFY changed)
    Q_PROPERTY(QString colourLabel READ colourLabel NOTIFY changed)
    Q_PROPERTY(QString linkPreviewSource READ linkPreviewSource NOTIFY changed)
    Q_PROPERTY(QString linkIconSource READ linkIconSource NOTIFY changed)
    Q_PROPERTY(QString linkTitle READ linkTitle NOTIFY changed)
    Q_PROPERTY(bool hasLinkTitle READ hasLinkTitle NOTIFY changed)
    Q_PROPERTY(QString videoFile READ videoFile NOTIFY changed)
    Q_PROPERTY(QUrl pdfUrl READ pdfUrl NOTIFY changed)
    Q_PROPERTY(QString documentName READ documentName NOTIFY changed)
    Q_PROPERTY(bool isMasked READ isMasked NOTIFY changed)

public:
    explicit ClipPreviewModel(QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;
    void setServices(CardServices* services);

    QVariant item() const { return QVariant::fromValue(clip_); }
    void setItem(const QVariant& item);
    void setClip(const ClipItem& item) { setItem(QVariant::fromValue(ClipValue(item))); }
    bool isRevealed() const { return isRevealed_; }
    void setIsRevealed(bool revealed);
    bool playsVideo() const { return playsVideo_; }
    void setPlaysVideo(bool plays);

    QString kind() const { return kind_; }
    QString pictureSource() const { return pictureSource_; }
    double picturePadding() const { return picturePadding_; }
    QString fullPictureSource() const;
    QColor colour() const { return colour_; }
    QString colourLabel() const { return colourLabel_; }
    QString linkPreviewSource() const { return linkPreviewSource_; }
    QString linkIconSource() const { return linkIconSource_; }
    QString linkTitle() const;
    bool hasLinkTitle() const;
    QString videoFile() const { return videoFile_; }
    QUrl pdfUrl() const { return pdfUrl_; }
    QString documentName() const;
    bool isMasked() const;

    // Writes the text view's text into a text area: the rich form when it reads, else the text.
    Q_INVOKABLE void fillText(QQuickTextDocument* document) const;

signals:
    void changed();

private:
    void rebuild();

    QPointer<CardServices> services_;
    ClipValue clip_;
    bool isRevealed_ = false;
    bool playsVideo_ = false;
    QString kind_ = QStringLiteral("text");
    QString pictureSource_;
    double picturePadding_ = 8;
    QColor colour_;
    QString colourLabel_;
    QString linkPreviewSource_;
    QString linkIconSource_;
    QString videoFile_;
    QUrl pdfUrl_;
};

}
