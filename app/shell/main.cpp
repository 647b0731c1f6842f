/*
 * Sets up the Qt application and hands its start and end to the delegate; closing the last window
 * doesn't quit it.
 */
#include "app/shell/AppDelegate.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvel"));
    QApplication::setApplicationVersion(QStringLiteral(MORVEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("com.velquor.morvel"));
    QApplication::setQuitOnLastWindowClosed(false);

    morvel::AppDelegate delegate;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &morvel::AppDelegate::applicationWillTerminate);
    // Queued, so the start-up work runs once exec() has the event loop going.
    QMetaObject::invokeMethod(&delegate, &morvel::AppDelegate::applicationDidFinishLaunching, Qt::QueuedConnection);
    return QApplication::exec();
}
