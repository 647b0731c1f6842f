/*
 * Leaves each reminder as a words file plus a systemd timer and, in the process that timer starts,
 * turns the file back into a notification. add, remove and removeAll update units_ on the caller's
 * thread without a lock, so they belong on one thread; the slow part goes as a job to the worker,
 * which runs jobs in the order queued. Jobs hold copies of what they need, so the two threads
 * share only jobs_ and closing_, under mutex_. deliver uses no object at all: the file named by
 * wordsFile is its link to the run that left the reminder.
 */
#include "platform/desktop/SystemdReminderBackups.h"

#include "platform/desktop/FreedesktopNotifications.h"
#include "platform/session/DBusSingleInstance.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace morvel {

namespace {

// unitName starts with this and removeAll matches on it, so the timers of earlier runs are found
// only while it stays the same.
constexpr const char* unitPrefix = "morvel-reminder-";
// A note and an excerpt are a few hundred bytes; anything far larger was not written by us.
constexpr qint64 maxWordsBytes = 64 * 1024;

QString wordsFolder(const QString& runtimeFolder) { return runtimeFolder + QStringLiteral("/Morvel/reminders"); }

bool writeWords(const QString& runtimeFolder, const ReminderBackups::Backup& backup)
{
    const QString folder = wordsFolder(runtimeFolder);
    if (!QDir().mkpath(folder))
        return false;
    // mkpath leaves an existing folder as it is, so the mode is set every time.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile file(SystemdReminderBackups::wordsFile(runtimeFolder, backup.clip));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Narrowed before the words are written, so they are at no moment readable by others.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QJsonObject words{{QStringLiteral("title"), QString::fromStdString(backup.message.title)},
                            {QStringLiteral("body"), QString::fromStdString(backup.message.body)},
                            {QStringLiteral("sound"), backup.message.sound}};
    file.write(QJsonDocument(words).toJson(QJsonDocument::Compact));
    // The finished file is renamed into place, so deliver finds a whole one or none. An earlier
    // failed write makes this false too, which is why write() is not checked above.
    return file.commit();
}

}

SystemdReminderBackups::SystemdReminderBackups(Setup setup) : setup_(std::move(setup))
{
    // The user's service manager answers on its private socket in the runtime folder.
    available_ = !setup_.runtimeFolder.isEmpty() && QDir::isAbsolutePath(setup_.runtimeFolder)
                 && QFileInfo::exists(setup_.runtimeFolder + QStringLiteral("/systemd/private"))
                 && !QStandardPaths::findExecutable(setup_.systemdRun).isEmpty()
                 && !QStandardPaths::findExecutable(setup_.systemctl).isEmpty() && QDir::isAbsolutePath(setup_.program);
    // With no worker nothing would drain the queue, which is why the public methods return early
    // when available_ is false.
    if (available_)
        worker_ = std::thread([this] { work(); });
}

SystemdReminderBackups::~SystemdReminderBackups()
{
    {
        // Set under the lock, or the worker could test its condition just before the change and
        // then sleep through the notification.
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_one();
    // work() returns only once the queue is empty, so this waits for the jobs still queued.
    // Without a service manager there is no thread to join.
    if (worker_.joinable())
        worker_.join();
}

SystemdReminderBackups::Setup SystemdReminderBackups::standard()
{
    Setup setup;
    setup.runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    setup.program = QCoreApplication::applicationFilePath();
    setup.busAddress = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    return setup;
}

QString SystemdReminderBackups::unitName(const Uuid& clip, Instant fireAt)
{
    // Rounded up so that the timer is never early: 1000.25 and 1000.75 both give 1001.
    // timerArguments rounds the same way, which keeps the name and the time in step.
    const auto seconds = static_cast<qint64>(std::ceil(unixSecondsFromInstant(fireAt)));
    return QString::fromLatin1(unitPrefix) + QString::fromStdString(clip.toString()).toLower() + QLatin1Char('-')
           + QString::number(seconds);
}

QString SystemdReminderBackups::wordsFile(const QString& runtimeFolder, const Uuid& clip)
{
    return wordsFolder(runtimeFolder) + QLatin1Char('/') + QString::fromStdString(clip.toString()) + ".json";
}

std::optional<QStringList> SystemdReminderBackups::timerArguments(const Setup& setup, const Uuid& clip, Instant fireAt)
{
    // A path such as /opt/50%/morvel is refused here, and add() then leaves no backup for it.
    const bool plainPath = std::none_of(setup.program.begin(), setup.program.end(), [](QChar c) {
        return c == QLatin1Char('$') || c == QLatin1Char('%') || c.category() == QChar::Other_Control;
    });
    if (!plainPath || !QDir::isAbsolutePath(setup.program))
        return std::nullopt;
    // A wall-clock time in UTC: the timer waits through a suspend and fires on waking if its time passed.
    const auto seconds = static_cast<qint64>(std::ceil(unixSecondsFromInstant(fireAt)));
    // For example 86400.5 is rounded to 86401 and written as 1970-01-02 00:00:01; the zone is
    // appended below.
    const QString when =
        QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // --collect unloads the unit even after a failure, so its name does not stay taken. systemd's
    // default accuracy of one minute would let a reminder come late, hence the one second.
    QStringList arguments{QStringLiteral("--user"),
                          QStringLiteral("--quiet"),
                          QStringLiteral("--collect"),
                          QStringLiteral("--unit=") + unitName(clip, fireAt),
                          QStringLiteral("--on-calendar=") + when + QStringLiteral(" UTC"),
                          QStringLiteral("--timer-property=AccuracySec=1s")};
    if (!setup.busAddress.isEmpty())
        arguments << QStringLiteral("--setenv=DBUS_SESSION_BUS_ADDRESS=") + setup.busAddress;
    // The bare dashes end systemd-run's own options; what follows is the command line of this
    // program.
    arguments << QStringLiteral("--") << setup.program << QString::fromLatin1(deliverOption)
              << QString::fromStdString(clip.toString());
    return arguments;
}

void SystemdReminderBackups::add(const Backup& backup)
{
    if (!available_)
        return;
    const auto arguments = timerArguments(setup_, backup.clip, backup.fireAt);
    if (!arguments)
        return;
    // Recorded before the job runs, so a remove() that comes right after knows the name; its stop
    // command is queued behind the start.
    units_[backup.clip] = unitName(backup.clip, backup.fireAt);
    // The words go first: if they cannot be written, no timer is left that would have nothing to
    // show.
    enqueue([setup = setup_, backup, arguments = *arguments] {
        if (writeWords(setup.runtimeFolder, backup))
            run(setup.systemdRun, arguments);
    });
}

void SystemdReminderBackups::remove(const std::vector<Uuid>& clips)
{
    if (!available_)
        return;
    QStringList timers;
    std::vector<Uuid> gone;
    for (const Uuid& clip : clips) {
        const auto found = units_.find(clip);
        if (found != units_.end()) {
            timers << found->second + QStringLiteral(".timer");
            units_.erase(found);
        }
        // Clips without a known timer are kept too, such as those left by an earlier run. Their
        // timer may still fire, but deliver finds no file and shows nothing.
        gone.push_back(clip);
    }
    enqueue([setup = setup_, timers, gone] {
        // One command stops all the timers; with no names systemctl would only report an error.
        if (!timers.isEmpty())
            run(setup.systemctl, QStringList{QStringLiteral("--user"), QStringLiteral("stop")} + timers);
        for (const Uuid& clip : gone)
            QFile::remove(wordsFile(setup.runtimeFolder, clip));
    });
}

void SystemdReminderBackups::removeAll()
{
    if (!available_)
        return;
    units_.clear();
    enqueue([setup = setup_] {
        // No shell is involved: systemctl matches the pattern itself against the loaded units,
        // including those that units_ never held.
        run(setup.systemctl, {QStringLiteral("--user"), QStringLiteral("stop"),
                              QString::fromLatin1(unitPrefix) + QStringLiteral("*.timer")});
        QDir folder(wordsFolder(setup.runtimeFolder));
        for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files))
            folder.remove(name);
    });
}

void SystemdReminderBackups::enqueue(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SystemdReminderBackups::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
        // Awake with an empty queue can only mean closing_, so the jobs left at quit are run
        // before the thread ends.
        if (jobs_.empty())
            return;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        // A job may take as long as commandTimeoutMs; holding the lock meanwhile would block
        // enqueue() and with it the caller.
        lock.unlock();
        job();
        lock.lock();
    }
}

bool SystemdReminderBackups::run(const QString& program, const QStringList& arguments)
{
    std::vector<std::string> words{program.toStdString()};
    for (const QString& argument : arguments)
        words.push_back(argument.toStdString());
    // Filled only once words is complete: growing that vector moves its strings and would leave
    // these pointers dangling.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Searches PATH and passes the arguments as they are, without a shell. Failure comes back as
    // the return value, not in errno.
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(commandTimeoutMs);
    int status = 0;
    // WNOHANG gives 0 while the child still runs, so this looks every 5 ms until the deadline.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            // Collects the killed child, which would otherwise stay as a zombie.
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Each return of 1 leaves the file where it is; only a notification the server has accepted
// removes it.
int SystemdReminderBackups::deliver(const QString& runtimeFolder, const QString& clipArgument,
                                    const QDBusConnection& bus)
{
    // The path is built from the parsed id, never from the argument's own text.
    const auto clip = Uuid::parse(clipArgument.toStdString());
    if (!clip)
        return 2;
    QFile file(wordsFile(runtimeFolder, *clip));
    // Withdrawn meanwhile, or shown already.
    if (!file.exists())
        return 0;
    if (!bus.isConnected())
        return 1;
    // Morvel runs: it shows its reminders itself.
    if (bus.interface()->isServiceRegistered(QString::fromLatin1(DBusSingleInstance::serviceName)))
        return 0;
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QJsonObject words = QJsonDocument::fromJson(file.read(maxWordsBytes)).object();
    file.close();
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    const QString path = QStringLiteral("/org/freedesktop/Notifications");
    const QDBusMessage capabilities = bus.call(
        QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetCapabilities")), QDBus::Block, 5000);
    if (capabilities.type() != QDBusMessage::ReplyMessage)
        return 1;
    const bool markup = capabilities.arguments().value(0).toStringList().contains(QStringLiteral("body-markup"));
    QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("com.velquor.morvel")}};
    if (words.value(QStringLiteral("sound")).toBool())
        hints.insert(QStringLiteral("sound-name"), QString::fromLatin1(FreedesktopNotifications::soundName));
    // QtDBus takes the signature from the C++ types, so the id must be unsigned (0U, replacing no
    // earlier notification) and the timeout a plain int (0, no expiry).
    QDBusMessage notify = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    // No buttons: nothing of Morvel is there to answer them. It stays until the person closes it.
    notify << QStringLiteral("Morvel") << 0U << QStringLiteral("com.velquor.morvel")
           << words.value(QStringLiteral("title")).toString()
           << FreedesktopNotifications::bodyText(words.value(QStringLiteral("body")).toString().toStdString(), markup)
           << QStringList() << hints << 0;
    if (bus.call(notify, QDBus::Block, 5000).type() != QDBusMessage::ReplyMessage)
        return 1;
    QFile::remove(file.fileName());
    return 0;
}

}
