#include "platform/desktop/SystemdReminderBackups.h"
#include "tests/platform/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace morvel {
namespace {

const Uuid kClip = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
// 2026-03-01 09:30:00 UTC.
const Instant kFire = instantFromUnixSeconds(1772357400);

// The timer's command line: an argument vector with the clip's id and the time; nothing of the
// reminder's words, and no program path systemd would read more into.
TEST(SystemdReminderBackupsTest, TheTimerIsAnArgumentVectorOfIdsAndTimes)
{
    SystemdReminderBackups::Setup setup;
    setup.program = QStringLiteral("/usr/lib/morvel/morvel");
    setup.busAddress = QStringLiteral("unix:path=/run/user/1000/bus");
    EXPECT_EQ(SystemdReminderBackups::unitName(kClip, kFire + 0.25),
              "morvel-reminder-e621e1f8-c36c-495a-93fc-0c247a3e6e5f-1772357401");
    EXPECT_EQ(SystemdReminderBackups::timerArguments(setup, kClip, kFire),
              (QStringList{"--user", "--quiet", "--collect",
                           "--unit=morvel-reminder-e621e1f8-c36c-495a-93fc-0c247a3e6e5f-1772357400",
                           "--on-calendar=2026-03-01 09:30:00 UTC", "--timer-property=AccuracySec=1s",
                           "--setenv=DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus", "--",
                           "/usr/lib/morvel/morvel", "--deliver-reminder", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}));
    for (const char* path : {"/home/sam/$HOME/morvel", "/opt/100%/morvel", "morvel", "/opt/a\nb/morvel"}) {
        setup.program = QString::fromUtf8(path);
        EXPECT_FALSE(SystemdReminderBackups::timerArguments(setup, kClip, kFire)) << path;
    }
}

// Stand-ins for systemd-run and systemctl that write down how they were called, one line each.
class StandInManager {
public:
    StandInManager()
    {
        QDir().mkpath(runtime.path() + "/systemd");
        QFile socket(runtime.path() + "/systemd/private");
        socket.open(QIODevice::WriteOnly);
        for (const char* name : {"systemd-run", "systemctl"}) {
            QFile script(bin.path() + "/" + name);
            script.open(QIODevice::WriteOnly);
            // The line is written at once, so that a reader never finds half of it.
            script.write("#!/bin/sh\nline=$(basename \"$0\")\nfor a in \"$@\"; do line=\"$line [$a]\"; done\n"
                         "printf '%s\\n' \"$line\" >>\""
                         + log().toUtf8() + "\"\n");
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
    }
    SystemdReminderBackups::Setup setup() const
    {
        return {.runtimeFolder = runtime.path(),
                .program = QStringLiteral("/usr/lib/morvel/morvel"),
                .systemdRun = bin.path() + "/systemd-run",
                .systemctl = bin.path() + "/systemctl",
                .busAddress = {}};
    }
    QString log() const { return runtime.path() + "/calls"; }
    QStringList calls() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir runtime;
    QTemporaryDir bin;
};

// Left, taken back one by one, and all at once, in the order asked; the words wait in a file of the
// user's alone until the timer is stopped.
TEST(SystemdReminderBackupsTest, LeftAndTakenBackInOrder)
{
    StandInManager manager;
    const QString words = SystemdReminderBackups::wordsFile(manager.runtime.path(), kClip);
    {
        SystemdReminderBackups backups(manager.setup());
        ASSERT_TRUE(backups.available());
        backups.add({kClip, kFire, {"Pay rent", "Reminder\nthe invoice", {}, true}});
        ASSERT_TRUE(waitUntil([&] { return manager.calls().size() == 1; }));
        EXPECT_TRUE(manager.calls()[0].startsWith("systemd-run [--user] [--quiet] [--collect] "
                                                  "[--unit=morvel-reminder-e621e1f8-c36c-495a-93fc-0c247a3e6e5f-"));
        EXPECT_TRUE(manager.calls()[0].endsWith(
            "[--] [/usr/lib/morvel/morvel] [--deliver-reminder] [E621E1F8-C36C-495A-93FC-0C247A3E6E5F]"));
        QFile file(words);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), R"({"body":"Reminder\nthe invoice","sound":true,"title":"Pay rent"})");
        EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        EXPECT_EQ(QFileInfo(QFileInfo(words).path()).permissions() & QFileDevice::ExeOther, QFileDevice::Permissions());

        backups.remove({kClip});
        backups.removeAll();
    }
    // Going, it finishes what was asked first.
    const QStringList calls = manager.calls();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[1], "systemctl [--user] [stop] [" + SystemdReminderBackups::unitName(kClip, kFire) + ".timer]");
    EXPECT_EQ(calls[2], "systemctl [--user] [stop] [morvel-reminder-*.timer]");
    EXPECT_FALSE(QFile::exists(words));
}

// Without a user service manager nothing is run.
TEST(SystemdReminderBackupsTest, WithoutAUserManagerNothingIsLeft)
{
    StandInManager manager;
    QFile::remove(manager.runtime.path() + "/systemd/private");
    {
        SystemdReminderBackups backups(manager.setup());
        EXPECT_FALSE(backups.available());
        backups.add({kClip, kFire, {"Pay rent", "", {}, true}});
        backups.removeAll();
    }
    EXPECT_TRUE(manager.calls().isEmpty());
    EXPECT_FALSE(QFile::exists(SystemdReminderBackups::wordsFile(manager.runtime.path(), kClip)));
}

}
}
