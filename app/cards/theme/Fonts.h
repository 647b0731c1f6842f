#pragma once
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace morvel {

// The bundled families the views draw with (`Fonts.ui`, `Fonts.mono` in QML), and the fonts that
// C++ measures text in as the views draw it.
class Fonts final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString ui READ uiFamily CONSTANT)
    Q_PROPERTY(QString mono READ monoFamily CONSTANT)

public:
    static constexpr const char* ui = "Inter";
    static constexpr const char* mono = "JetBrains Mono";
    // The face of a text card's text (CardFace.qml): the interface face at 12 pixels.
    static constexpr int cardTextPixels = 12;

    static QFont cardText();
    // The application's default font takes the interface face, so that panels and windows that
    // name no family draw as the cards do.
    static void useForEveryWindow();

    QString uiFamily() const { return QString::fromLatin1(ui); }
    QString monoFamily() const { return QString::fromLatin1(mono); }
};

}
