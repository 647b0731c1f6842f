#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace morvel {

// Runs the event loop until the condition holds or the time is up; the last answer.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}
