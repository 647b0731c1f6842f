/*
 * Runs the process in one of three ways. A cloud probe or the delivery of one reminder needs only
 * a QCoreApplication and returns its result as the exit code. Otherwise a QApplication is set up
 * and an AppDelegate lives for as long as the event loop runs, started by a queued call and ended
 * by aboutToQuit.
 */
#include "app/main/AppDelegate.h"

#include "app/cards/theme/Fonts.h"
#include "app/defaults/AppDefaults.h"
#include "app/sync/CloudProbe.h"
#include "app/sync/SyncAccount.h"
#include "platform/process/FramePacing.h"
#include "platform/process/HeapTuning.h"
#include "platform/files/JsonDefaultsFile.h"
#include "platform/process/QuickRenderer.h"
#include "platform/cloud/SyncBackend.h"
#include "platform/desktop/SystemdReminderBackups.h"
#include "platform/time/QtScheduler.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <cstring>

namespace {

// The probe runs alone, without a display or the single-instance hand-over, and ends the process.
int runCloudProbe(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    morvel::QtScheduler scheduler;
    morvel::JsonDefaultsFile file(morvel::JsonDefaultsFile::standardPath());
    morvel::AppDefaults defaults(file, scheduler);
    morvel::SyncAccount account(defaults, morvel::SyncBackend::secretStore());
    const auto database = account.database();
    return morvel::CloudProbe::run(*database, account.server().isSet(), stdout);
}

// A reminder's timer fired while Morvel was not running (SystemdReminderBackups): its notification,
// and nothing else of the program.
int deliverReminder(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return morvel::SystemdReminderBackups::deliver(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                                   QString::fromLocal8Bit(argv[2]), QDBusConnection::sessionBus());
}

}

int main(int argc, char** argv)
{
    morvel::HeapTuning::returnLargeBlocks();
    if (morvel::CloudProbe::requested())
        return runCloudProbe(argc, argv);
    // The exact count guarantees that argv[2], which deliverReminder() reads, exists; with any
    // other count the normal start goes on.
    if (argc == 3 && std::strcmp(argv[1], morvel::SystemdReminderBackups::deliverOption) == 0)
        return deliverReminder(argc, argv);
    morvel::FramePacing::drawChangesPromptly();
    QApplication app(argc, argv);
    morvel::QuickRenderer::chooseForDisplay();
    morvel::Fonts::useForEveryWindow();
    QApplication::setApplicationName(QStringLiteral("Morvel"));
    QApplication::setApplicationVersion(QStringLiteral(MORVEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("com.velquor.morvel"));
    // Closing a window must not end the process, which goes on without one; the loop ends on an
    // explicit quit.
    QApplication::setQuitOnLastWindowClosed(false);

    // The inner block destroys the delegate, and the windows and services it owns, while the
    // QApplication still exists and before releaseAtExit() runs.
    int result = 0;
    {
        morvel::AppDelegate delegate;
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                         &morvel::AppDelegate::applicationWillTerminate);
        // Queued, so the start waits until exec() below delivers it.
        QMetaObject::invokeMethod(&delegate, &morvel::AppDelegate::applicationDidFinishLaunching, Qt::QueuedConnection);
        result = QApplication::exec();
    }
    morvel::QuickRenderer::releaseAtExit();
    return result;
}
