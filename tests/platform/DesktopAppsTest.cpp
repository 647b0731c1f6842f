#include "platform/testing/ManualClock.h"
#include "platform/windows/DesktopApps.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace morvel {
namespace {

void writeEntry(const QString& path, const QByteArray& lines)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\n" + lines);
}

// A program installed while Morvel runs is named once a window of it shows up: the entries are
// read again for a window that none of them names, at most once a minute.
TEST(DesktopAppsTest, AProgramInstalledMeanwhileIsNamedWithinAMinute)
{
    QTemporaryDir folder;
    ManualClock clock(1000);
    DesktopApps apps({folder.path()}, &clock);
    writeEntry(folder.path() + "/org.example.Old.desktop", "Name=Old Program\nStartupWMClass=oldprog\n");
    ASSERT_TRUE(apps.forWindow("", "oldprog", "Oldprog").has_value());
    EXPECT_EQ(apps.forWindow("", "oldprog", "Oldprog")->name, QStringLiteral("Old Program"));

    writeEntry(folder.path() + "/org.example.New.desktop", "Name=New Program\nStartupWMClass=newprog\n");
    EXPECT_FALSE(apps.forWindow("", "newprog", "Newprog").has_value());
    clock.advance(DesktopApps::rereadInterval - 1);
    EXPECT_FALSE(apps.forWindow("", "newprog", "Newprog").has_value());
    clock.advance(1);
    ASSERT_TRUE(apps.forWindow("", "newprog", "Newprog").has_value());
    EXPECT_EQ(apps.forWindow("", "newprog", "Newprog")->id, QStringLiteral("org.example.New"));
}

}
}
