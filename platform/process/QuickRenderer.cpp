/*
 * Chooses Qt Quick's software renderer when X11 does not render directly, unless the environment
 * names a backend, and at exit carries out pending deferred deletions before it draws one last
 * small window.
 */
#include "platform/process/QuickRenderer.h"

#include "platform/session/X11Session.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>

namespace morvel {

void QuickRenderer::chooseForDisplay()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !X11Session::rendersDirectly())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void QuickRenderer::releaseAtExit()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QQuickWindow last;
    last.resize(1, 1);
    last.releaseResources();
    last.grabWindow();
}

}
