/*
 * Runs the installer against a temporary config folder and checks which browsers get a host
 * manifest, what it holds and when it is rewritten or removed. A test makes browser folders, calls
 * install() or uninstall(), and then compares the returned names, the files and the logged lines.
 * The outcomes rest on the disk alone, because each call goes through a newly made installer.
 */
#include "app/bridge/NativeHostInstaller.h"
#include "core/bridge/BridgeProtocol.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace morvel::testing {
namespace {

class NativeHostInstallerTest : public ::testing::Test {
protected:
    // The config folder starts empty, which means no browser is installed; tests add browser
    // folders themselves. The helper gets its execute permission because install() refuses a
    // program without it.
    NativeHostInstallerTest()
    {
        QDir().mkpath(config);
        QDir().mkpath(dir.path() + "/bin");
        QFile file(helper);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Returns a new installer on each call, so nothing remembered from an earlier install() can
    // explain a later result. The log function captures this fixture and runs the message at once
    // to store its text.
    NativeHostInstaller installer()
    {
        return NativeHostInstaller(config, helper, [this](const std::function<QString()>& message) {
            lines.push_back(message().toStdString());
        });
    }
    QString manifestPath(const QString& browserFolder) const
    {
        return config + "/" + browserFolder + "/NativeMessagingHosts/com.velquor.morvel.json";
    }
    QByteArray manifest(const QString& browserFolder) const
    {
        QFile file(manifestPath(browserFolder));
        // A missing manifest reads as empty, so a comparison with the expected text fails and
        // shows the difference.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    timespec modified(const QString& path) const
    {
        // The struct is zeroed first, so a file that cannot be examined reports time zero; use
        // this for files already known to exist.
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        return info.st_mtim;
    }

    // The two paths below are initialised from this member, so it has to be declared before them.
    QTemporaryDir dir;
    QString config = dir.path() + "/config";
    QString helper = dir.path() + "/bin/morvel-bridge";
    std::vector<std::string> lines;
};

TEST_F(NativeHostInstallerTest, NoBrowserNoManifest)
{
    EXPECT_TRUE(installer().install().isEmpty());
    // Neither the manifest nor a browser's folder may be created for a browser that is not there.
    EXPECT_TRUE(QDir(config).isEmpty());
    installer().uninstall();
    EXPECT_TRUE(lines.empty());
}

TEST_F(NativeHostInstallerTest, InstalledBrowsersGetTheManifest)
{
    // Vivaldi's folder is made first, yet Chrome comes first in the result: the order is the
    // installer's own.
    QDir().mkpath(config + "/vivaldi");
    QDir().mkpath(config + "/google-chrome/Default");
    EXPECT_EQ(installer().install(), (QStringList{"Chrome", "Vivaldi"}));
    const std::string expected = BridgeProtocol::hostManifest(helper.toStdString());
    EXPECT_EQ(manifest("google-chrome").toStdString(), expected);
    EXPECT_EQ(manifest("vivaldi").toStdString(), expected);
    // It names the installed host by its absolute path, and the extensions allowed to start it.
    const auto parsed = nlohmann::json::parse(expected);
    EXPECT_EQ(parsed["path"], helper.toStdString());
    EXPECT_EQ(parsed["type"], "stdio");
    EXPECT_FALSE(QFile::exists(config + "/chromium"));

    // Nothing changed: nothing written. An edited manifest is put right.
    const timespec before = modified(manifestPath("vivaldi"));
    // The list names the browsers that have a valid manifest, including those where nothing had to
    // be written.
    EXPECT_EQ(installer().install(), (QStringList{"Chrome", "Vivaldi"}));
    const timespec after = modified(manifestPath("vivaldi"));
    EXPECT_EQ(before.tv_sec, after.tv_sec);
    // The nanoseconds matter because a rewrite within the same second would leave tv_sec equal.
    EXPECT_EQ(before.tv_nsec, after.tv_nsec);
    QFile edited(manifestPath("google-chrome"));
    // Opening with WriteOnly truncates the file, so the stale text replaces the whole manifest.
    edited.open(QIODevice::WriteOnly);
    edited.write("{\"path\": \"/old/place/morvel-bridge\"}");
    edited.close();
    EXPECT_EQ(installer().install(), (QStringList{"Chrome", "Vivaldi"}));
    EXPECT_EQ(manifest("google-chrome").toStdString(), expected);

    // Off: every manifest goes, the folders stay; again, silently.
    installer().uninstall();
    EXPECT_FALSE(QFile::exists(manifestPath("google-chrome")));
    EXPECT_FALSE(QFile::exists(manifestPath("vivaldi")));
    EXPECT_TRUE(QDir(config + "/vivaldi/NativeMessagingHosts").exists());
    installer().uninstall();
    EXPECT_TRUE(lines.empty());
}

TEST_F(NativeHostInstallerTest, ABrowserThatCannotTakeItIsLeftOut)
{
    QDir().mkpath(config + "/google-chrome");
    QDir().mkpath(config + "/BraveSoftware/Brave-Browser");
    // A file where the hosts folder belongs.
    QFile blocker(config + "/google-chrome/NativeMessagingHosts");
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    EXPECT_EQ(installer().install(), (QStringList{"Brave"}));
    // One browser's failure costs one log line and its place in the list; the others are still
    // served.
    EXPECT_EQ(lines, (std::vector<std::string>{"bridge: couldn't write the Chrome host manifest"}));
}

TEST_F(NativeHostInstallerTest, WithoutTheHostProgramNothingIsWritten)
{
    QDir().mkpath(config + "/chromium");
    const struct {
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        {"not executable", [&] { QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner); }},
        {"missing", [&] { QFile::remove(helper); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        EXPECT_TRUE(installer().install().isEmpty());
        // Even the hosts folder must be absent, so the program has to be checked before anything
        // is created.
        EXPECT_FALSE(QFile::exists(config + "/chromium/NativeMessagingHosts"));
    }
    // A relative path is no use to a browser.
    EXPECT_TRUE(NativeHostInstaller(config, "bin/morvel-bridge", {}).install().isEmpty());
    EXPECT_TRUE(lines.empty());
}

}
}
