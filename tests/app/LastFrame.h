#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>

namespace morvel::testing {

// Qt Quick frees the textures of pictures that went away at its next frame, and deletes them later
// still. One more frame and the deletions it leaves, so that those of the last test's view do not
// outlive the program (and show as leaks under the sanitizers).
inline void drawOneMoreFrame()
{
    {
        QQuickWindow last;
        last.resize(1, 1);
        last.grabWindow();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}
