#pragma once
#include "platform/QuickRenderer.h"

#include <QCoreApplication>
#include <QEvent>

namespace morvel::testing {

// The deletions the last test's views left, then the textures of their pictures (see
// QuickRenderer::releaseAtExit), so that nothing outlives the program under the sanitizers.
inline void drawOneMoreFrame()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QuickRenderer::releaseAtExit();
}

}
