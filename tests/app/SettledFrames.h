#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QQuickWindow>
#include <QTest>

namespace morvel::testing {

// Waits until the window has drawn no frame for `quietMs` (its animations have run their course), at
// most `timeoutMs`. True when it settled.
inline bool waitForSettledFrames(QQuickWindow& window, int quietMs = 150, int timeoutMs = 10000)
{
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    const QMetaObject::Connection counting =
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { sinceFrame.restart(); });
    QElapsedTimer waited;
    waited.start();
    while (sinceFrame.elapsed() < quietMs && waited.elapsed() < timeoutMs)
        QTest::qWait(10);
    QObject::disconnect(counting);
    return sinceFrame.elapsed() >= quietMs;
}

}
