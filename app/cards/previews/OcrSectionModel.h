#pragma once
#include "app/cards/faces/ClipValue.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

class CardServices;

// Recognised text as the inspector shows it: lines that start with one to three "#" and a space
// are headings of that level (the marker taken off), every other line is a body line as it is.
struct OcrLines {
    struct Line {
        int level = 0;
        std::string text;
        bool operator==(const Line&) const = default;
    };
    // Split at line feeds only; empty lines stay (two line feeds give an empty line between).
    static std::vector<Line> parse(std::string_view marked);
};

// The "Extracted text" section of a picture clip: empty, extracting (while the store recognises
// the picture's text) or showing the text. A late answer for a clip the section no longer shows
// is dropped.
class OcrSectionModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool hasText READ hasText NOTIFY stateChanged)
    Q_PROPERTY(QString plainText READ plainText NOTIFY stateChanged)
    Q_PROPERTY(bool isCode READ isCode NOTIFY stateChanged)
    // Each line: level (0 body, 1-3 heading) and text.
    Q_PROPERTY(QVariantList lines READ lines NOTIFY stateChanged)
public:
    explicit OcrSectionModel(QObject* parent = nullptr);
    void classBegin() override {}
    void componentComplete() override;
    void setServices(CardServices* services);

    QVariant item() const { return QVariant::fromValue(clip_); }
    void setItem(const QVariant& item);
    void setClip(const ClipItem& item) { setItem(QVariant::fromValue(ClipValue(item))); }
    bool loading() const { return loading_; }
    bool hasText() const { return text_.has_value(); }
    QString plainText() const;
    bool isCode() const;
    QVariantList lines() const;

    // "Copy text": the text without its heading markers, as the application's own clipboard write.
    Q_INVOKABLE void copyText() const;

signals:
    void itemChanged();
    void stateChanged();

private:
    void start();

    QPointer<CardServices> services_;
    ClipValue clip_;
    QString startedFor_;
    bool loading_ = false;
    std::optional<std::string> text_;
};

}
