#pragma once
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace morvel::testing {

// What a user would see wrong in a drawn window, read from its items: a control or a text that lies
// outside the window, and a text cut where it stands (wider than its line with no ellipsis, or
// with lines it does not show and no ellipsis). What scrolls inside a list or a flickable may lie
// past the window's edge; what is hidden or see-through is not looked at. One line per fault,
// naming the item by its type, its object name and its text.
inline QStringList layoutFaults(QQuickWindow& window)
{
    QStringList faults;
    const QRectF bounds = QRectF(0, 0, window.width(), window.height()).adjusted(-1, -1, 1, 1);
    const auto name = [](QQuickItem* item) {
        QString text = item->property("text").toString().left(40);
        return QStringLiteral("%1 %2 \"%3\"")
            .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName(), text);
    };
    const auto shows = [](QQuickItem* item) {
        return item->isVisible() && item->opacity() > 0.01 && item->width() > 0 && item->height() > 0;
    };
    // Each item with whether it lies in something that scrolls (which may show it in part).
    std::vector<std::pair<QQuickItem*, bool>> pending{{window.contentItem(), false}};
    while (!pending.empty()) {
        auto [item, scrolled] = pending.back();
        pending.pop_back();
        if (!shows(item))
            continue;
        const bool isText = item->inherits("QQuickText") && !item->property("text").toString().isEmpty();
        const bool isControl = item->inherits("QQuickControl");
        if ((isText || isControl) && !scrolled) {
            const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (!bounds.contains(scene))
                faults << QStringLiteral("outside the window at (%1, %2, %3 x %4): %5")
                              .arg(scene.x())
                              .arg(scene.y())
                              .arg(scene.width())
                              .arg(scene.height())
                              .arg(name(item));
        }
        if (isText) {
            const bool elides = item->property("elide").toInt() != Qt::ElideNone;
            const bool wraps = item->property("wrapMode").toInt() != 0;  // Text.NoWrap
            const double contentWidth = item->property("contentWidth").toDouble();
            if (!elides && !wraps && contentWidth > item->width() + 1)
                faults << QStringLiteral("a line cut at %1 of %2 px: %3")
                              .arg(item->width())
                              .arg(contentWidth)
                              .arg(name(item));
            if (!elides && item->property("truncated").toBool())
                faults << QStringLiteral("lines cut without an ellipsis: %1").arg(name(item));
        }
        const bool scrolls = scrolled || item->inherits("QQuickFlickable");
        for (QQuickItem* child : item->childItems())
            pending.emplace_back(child, scrolls);
    }
    return faults;
}

}
