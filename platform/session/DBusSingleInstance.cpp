/*
 * Decides by an exclusive lock on a file whether this process is the one to run; the session bus
 * only carries the word from a later start. acquire() takes the lock first: the winner exports
 * Activate on the bus, a loser calls it there and returns false. The lock lasts as long as the
 * descriptor, so the object must live as long as the program runs.
 */
#include "platform/session/DBusSingleInstance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvel {

namespace {
const QString kService = QString::fromLatin1(DBusSingleInstance::serviceName);
const QString kPath = QStringLiteral("/com/velquor/morvel");
}

DBusSingleInstance::DBusSingleInstance(QString lockFolder, QObject* parent)
    : QObject(parent)
    , lockFolder_(std::move(lockFolder))
{
}

DBusSingleInstance::~DBusSingleInstance()
{
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

QString DBusSingleInstance::standardLockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return runtime + QStringLiteral("/Morvel");
    return QDir::tempPath() + QStringLiteral("/morvel-%1").arg(::getuid());
}

bool DBusSingleInstance::acquire(std::function<void()> activated)
{
    activated_ = std::move(activated);
    QDir().mkpath(lockFolder_);
    const QByteArray folder = QFile::encodeName(lockFolder_);
    ::chmod(folder.constData(), 0700);
    const QByteArray path = folder + "/com.velquor.morvel.lock";
    // Closed on exec, so that a program started from here doesn't inherit the descriptor and keep
    // the lock after this one ends.
    lockFd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const bool locked = lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!locked) {
        if (bus.isConnected()) {
            // Waits at most 2000 milliseconds for the running one to answer.
            bus.call(QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Activate")),
                     QDBus::Block, 2000);
        }
        return false;
    }
    if (bus.isConnected()) {
        // The object comes before the name, so whoever finds the name finds the method too.
        bus.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots);
        bus.registerService(kService);
    }
    return true;
}

void DBusSingleInstance::Activate()
{
    if (activated_)
        activated_();
}

}
