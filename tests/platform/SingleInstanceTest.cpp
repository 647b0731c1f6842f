#include "platform/session/DBusSingleInstance.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(SingleInstanceTest, OnlyTheFirstHoldsTheLockUntilItEnds)
{
    // No session bus for this process: the lock alone decides, and no other Morvel is told.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    QTemporaryDir runtime;
    const QString folder = runtime.filePath(QStringLiteral("Morvel"));
    {
        DBusSingleInstance first(folder);
        ASSERT_TRUE(first.acquire({}));
        EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0);
        DBusSingleInstance second(folder);
        EXPECT_FALSE(second.acquire({}));
    }
    DBusSingleInstance afterwards(folder);
    EXPECT_TRUE(afterwards.acquire({}));
}

}
}
