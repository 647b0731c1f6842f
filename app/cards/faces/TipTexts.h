#pragma once
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace morvel {

// The words and symbol of a tip for the popovers: the two card tips ("basics", "copy") and the
// helper tips (by their raw names, with the action's title when the popup gives one).
class TipTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // title, message, symbol; empty for an unknown kind.
    Q_INVOKABLE static QVariantMap cardTip(const QString& kind);
    // title, message, symbol, actionTitle.
    Q_INVOKABLE static QVariantMap helperTip(const QString& kind, const QString& actionTitle);
};

}
