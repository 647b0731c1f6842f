#pragma once
#include <QQuickWindow>

namespace morvel::testing {

// Qt Quick frees the textures of pictures that went away at its next frame. One more frame, so that
// those of the last test's view do not outlive the program (and show as leaks under the sanitizers).
inline void drawOneMoreFrame()
{
    QQuickWindow last;
    last.resize(1, 1);
    last.grabWindow();
}

}
