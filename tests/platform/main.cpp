#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A private X server with a window manager, so clipboard and focus tests are not disturbed by
// other tests on a shared display. Nothing when Xvfb is not installed.
struct PrivateDesktop {
    std::unique_ptr<QProcess> server;
    std::unique_ptr<QProcess> windowManager;

    bool start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return false;
        server = std::make_unique<QProcess>();
        server->start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!server->waitForStarted() || !server->waitForReadyRead(10000))
            return false;
        const QByteArray display = ':' + server->readAllStandardOutput().trimmed();
        qputenv("DISPLAY", display);
        if (!QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
            windowManager = std::make_unique<QProcess>();
            windowManager->start(QStringLiteral("openbox"), {});
            windowManager->waitForStarted();
            waitForWindowManager();
        }
        return true;
    }

    // Windows shown before the manager runs stay unmanaged; wait until it announces itself.
    static void waitForWindowManager()
    {
        for (int attempt = 0; attempt < 300; ++attempt) {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            xprop.waitForFinished(2000);
            if (xprop.readAllStandardOutput().contains("window id"))
                return;
            QThread::msleep(100);
        }
    }

    ~PrivateDesktop()
    {
        for (auto* process : {windowManager.get(), server.get()}) {
            if (process) {
                process->terminate();
                process->waitForFinished(3000);
            }
        }
    }
};

}

// The platform layer talks to the X server: the tests run on a private one (xcb), or offscreen
// without X, where the tests that need X skip.
int main(int argc, char** argv)
{
    PrivateDesktop desktop;
    qputenv("QT_QPA_PLATFORM", desktop.start() ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
