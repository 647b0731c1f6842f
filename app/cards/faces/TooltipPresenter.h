#pragma once
#include "platform/time/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace morvel {

// Tooltips of the views, as the desktop draws them (a QML tooltip is clipped to its window):
// shown after the pointer rests 0.7 s on an item, below it (above it where the screen ends), never
// over it; hidden when the pointer leaves. A click, a key or the wheel in the window, the window
// hiding, or the item moving or changing size puts the tip away until the pointer leaves the item.
// One per engine; nothing it waits for outlives it.
class TooltipPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit TooltipPresenter(QObject* parent = nullptr);
    ~TooltipPresenter() override;
    static TooltipPresenter* create(QQmlEngine*, QJSEngine*);

    Q_INVOKABLE void enter(QQuickItem* item, const QString& text);
    Q_INVOKABLE void leave(QQuickItem* item);

    static constexpr double delay = 0.7;
    // Between the item and its tip.
    static constexpr int gap = 4;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();
    // The tip away, and none again until the pointer leaves the item.
    void dismiss();
    void hideShown();
    void watch(QQuickWindow* window);
    void frameComing();
    QRectF sceneRect() const;

    Scheduler* scheduler_ = nullptr;
    QPointer<QQuickItem> item_;
    QPointer<QQuickWindow> window_;
    QString text_;
    Scheduler::Token timer_ = 0;
    bool shown_ = false;
    bool dismissed_ = false;
    QRectF shownAt_;  // the item in its scene when its tip showed
    QMetaObject::Connection frames_;
};

}
