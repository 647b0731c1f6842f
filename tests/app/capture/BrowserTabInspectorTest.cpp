#include "app/capture/BrowserTabInspector.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace morvel::testing {
namespace {

// No Linux browser can be asked for its front tab: nothing comes back, and no name of a window
// in front, however it is made, gets anything run.
TEST(BrowserTabInspectorTest, AnswersNothingAndStartsNothing)
{
    QTemporaryDir dir;
    const std::string marker = dir.path().toStdString() + "/ran";
    const struct {
        const char* name;
        const char* appID;
    } cases[] = {
        {"Google Chrome", "google-chrome"},
        {"Chromium", "chromium"},
        {"Firefox", "firefox"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(BrowserTabInspector::currentTabURL(c.name, c.appID));
        const std::string hostile =
            std::string(c.name) + "\" to quit\ndo shell script \"touch " + marker + "\"; touch " + marker + "; \"";
        EXPECT_FALSE(BrowserTabInspector::currentTabURL(hostile, c.appID));
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(marker)));
}

}
}
