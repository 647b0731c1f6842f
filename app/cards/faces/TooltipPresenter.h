#pragma once
#include "platform/time/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace morvel {

// Tooltips of the views, as the desktop draws them (a QML tooltip is clipped to its window):
// shown after the pointer rests 0.7 s on an item, hidden when it leaves.
class TooltipPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit TooltipPresenter(QObject* parent = nullptr);
    static TooltipPresenter* create(QQmlEngine*, QJSEngine*);

    Q_INVOKABLE void enter(QQuickItem* item, const QString& text);
    Q_INVOKABLE void leave(QQuickItem* item);

    static constexpr double delay = 0.7;

private:
    void show();

    Scheduler* scheduler_ = nullptr;
    QPointer<QQuickItem> item_;
    QString text_;
    Scheduler::Token timer_ = 0;
};

}
