#include "app/main/AppDelegate.h"

#include "app/cards/Fonts.h"
#include "app/defaults/AppDefaults.h"
#include "app/sync/CloudProbe.h"
#include "app/sync/SyncAccount.h"
#include "platform/FramePacing.h"
#include "platform/HeapTuning.h"
#include "platform/JsonDefaultsFile.h"
#include "platform/QuickRenderer.h"
#include "platform/SyncBackend.h"
#include "platform/QtScheduler.h"

#include <QApplication>
#include <QCoreApplication>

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

}

int main(int argc, char** argv)
{
    morvel::HeapTuning::returnLargeBlocks();
    if (morvel::CloudProbe::requested())
        return runCloudProbe(argc, argv);
    morvel::FramePacing::drawChangesPromptly();
    QApplication app(argc, argv);
    morvel::QuickRenderer::chooseForDisplay();
    morvel::Fonts::useForEveryWindow();
    QApplication::setApplicationName(QStringLiteral("Morvel"));
    QApplication::setApplicationVersion(QStringLiteral(MORVEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("com.velquor.morvel"));
    QApplication::setQuitOnLastWindowClosed(false);

    int result = 0;
    {
        morvel::AppDelegate delegate;
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                         &morvel::AppDelegate::applicationWillTerminate);
        QMetaObject::invokeMethod(&delegate, &morvel::AppDelegate::applicationDidFinishLaunching, Qt::QueuedConnection);
        result = QApplication::exec();
    }
    morvel::QuickRenderer::releaseAtExit();
    return result;
}
