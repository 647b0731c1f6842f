/*
 * Tests the replacement of a user-local install by a downloaded release, first with the installer
 * alone and then through the updater and its window. The rig writes an old release to disk, packs
 * a new one with the tar program and serves it with an item that states its size and SHA-256. A
 * test may then bend the item or the route, run the install, and compare the folder's bytes, the
 * entries beside it, the relaunches and the log. Relaunches are only recorded, so the installed
 * script is not started.
 */
#include "app/settings/updates/UpdateInstaller.h"
#include "app/settings/updates/Updater.h"
#include "tests/app/settings/UpdateRig.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace morvel {
namespace {

using testing::UpdateRig;
using testing::waitUntil;

// Creates the missing parent folders and overwrites an existing file. It returns nothing because
// ASSERT_TRUE needs a void function; when it fails it leaves only this helper, and the caller goes
// on.
void write(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// Every file under `folder`, by relative path, with its bytes.
std::map<QString, QByteArray> contents(const QString& folder)
{
    // Hidden files count, so a leftover dot file breaks a comparison. Empty folders and
    // permissions do not show up here and need checks of their own.
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        file.open(QIODevice::ReadOnly);
        files[QDir(folder).relativeFilePath(file.fileName())] = file.readAll();
    }
    return files;
}

// A tar.gz of the folder `top` made of these files.
QByteArray archiveOf(const QString& top, const std::map<QString, QByteArray>& files)
{
    // The folder is deleted on return, which is why the archive is handed back as bytes and not as
    // a path.
    QTemporaryDir dir;
    for (const auto& [name, bytes] : files)
        write(dir.filePath(top + u'/' + name), bytes, name == QLatin1String("morvel"));
    QProcess tar;
    // With -C the names in the archive start at `top`, as in "morvel/user-install", with no trace
    // of the temporary path. The installer depends on that first folder: an archive under "other"
    // is refused.
    tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"), dir.filePath(QStringLiteral("a.tar.gz")),
                                      QStringLiteral("-C"), dir.path(), top});
    // EXPECT and not ASSERT, since a function that returns a value cannot use the latter.
    EXPECT_TRUE(tar.waitForFinished() && tar.exitCode() == 0);
    QFile archive(dir.filePath(QStringLiteral("a.tar.gz")));
    archive.open(QIODevice::ReadOnly);
    return archive.readAll();
}

// Both releases are keyed by relative path, as contents() returns them, so a whole folder is
// compared with one ==. The empty-handed variant of an install is one without "user-install", the
// marker that makes it replaceable.
const std::map<QString, QByteArray> oldRelease{
    {"morvel", "#!/bin/sh\necho 0.1.0\n"}, {"user-install", "marker\n"}, {"morvel_video.so", "old module"}};
// Two files differ from the old release, the marker is the same and one module is new, so equality
// shows both overwriting and adding.
const std::map<QString, QByteArray> newRelease{{"morvel", "#!/bin/sh\necho 0.2.0\n"},
                                               {"user-install", "marker\n"},
                                               {"morvel_video.so", "new module"},
                                               {"morvel_ocr.so", "a module more"}};

// A user-local install of release 0.1.0 in <root>/apps/morvel, the local HTTPS server offering the
// archive of 0.2.0, and an installer whose relaunches are counted.
struct InstallRig : UpdateRig {
    // The base rig is complete by now, so its server and fetcher can be used. The callbacks hold
    // `this`, so a rig has to stay where it was made.
    InstallRig()
    {
        for (const auto& [name, bytes] : oldRelease)
            write(folder() + u'/' + name, bytes, name == QLatin1String("morvel"));
        serve(archiveOf(QStringLiteral("morvel"), newRelease));
        installer = std::make_unique<UpdateInstaller>(
            UpdateInstallerServices{.fetcher = *fetcher,
                                    .relaunch = [this](const QString& program) { relaunched << program; },
                                    .log = [this](const QString& line) { log << line; }});
    }

    QString apps() const { return root.filePath(QStringLiteral("apps")); }
    QString folder() const { return apps() + QStringLiteral("/morvel"); }
    // Needs the program and its marker on disk, because the result of find() is dereferenced
    // without a test.
    UserInstall target() const { return *UserInstall::find(folder() + QStringLiteral("/morvel")); }

    // Serves `archive` with an item that announces it truly.
    void serve(const QByteArray& archive)
    {
        // Sets the route and the item together, from the same bytes, so the two agree. A case that
        // calls this must do so before it bends the item, or its change is overwritten.
        server.route(QStringLiteral("/morvel_0.2.0_amd64.tar.gz"), {200, archive});
        item = UpdateItem{
            "0.2.0",        5,
            "2026-12-01",   server.url(QStringLiteral("/morvel_0.2.0_amd64.tar.gz")).toString().toStdString(),
            archive.size(), QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex().toStdString()};
    }

    // Installs to the end: success or failure.
    void run()
    {
        // Returns after a failure as well as a success; the caller tells them apart by stage() and
        // error().
        installer->install(item, target());
        EXPECT_TRUE(waitUntil([this] { return !installer->busy(); }));
    }

    QTemporaryDir root;
    UpdateItem item;
    std::unique_ptr<UpdateInstaller> installer;
    QStringList relaunched;
};

TEST(UpdateInstallTest, ReplacesTheInstallAndRelaunches)
{
    InstallRig rig;
    ASSERT_TRUE(rig.server.ok());
    // find() gives the canonical folder, which differs from rig.folder() when the temporary
    // directory lies behind a link. The expected relaunch path is built from it.
    const QString folder = rig.target().folder;
    rig.run();
    EXPECT_FALSE(rig.installer->error());
    EXPECT_EQ(rig.installer->stage(), UpdateInstaller::Stage::installed);
    EXPECT_EQ(contents(folder), newRelease);
    EXPECT_EQ(rig.relaunched, QStringList{folder + QStringLiteral("/morvel")});
    // Checked apart, because contents() compares bytes and not permissions.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/morvel")).isExecutable());
    // The earlier release and the download are gone: only the install is left beside itself.
    EXPECT_EQ(QDir(rig.apps()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"morvel"});
    ASSERT_EQ(rig.log.size(), 1);
    EXPECT_TRUE(rig.log[0].startsWith("updates: installed 0.2.0 in ")) << rig.log[0].toStdString();
}

// Every download that does not match the signed feed, or does not hold Morvel, installs nothing:
// the install is left as it was, nothing is relaunched, and nothing downloaded stays behind.
TEST(UpdateInstallTest, RefusedDownloadsLeaveTheInstallAlone)
{
    // The path serve() uses, so that a case can replace the archive's answer while the item still
    // points to it.
    const QString path = QStringLiteral("/morvel_0.2.0_amd64.tar.gz");
    struct Case {
        const char* why;
        std::function<void(InstallRig&)> setUp;
        // One field for both kinds of code: the updater's own, and a plain HTTP status such as
        // 404.
        long long code;
    } cases[] = {
        {"another SHA-256", [](InstallRig& r) { r.item.sha256 = std::string(64, 'b'); }, UpdateError::badDownload},
        {"longer than announced", [](InstallRig& r) { r.item.length -= 1; }, UpdateError::tooLarge},
        {"longer than announced, in chunks",
         [&](InstallRig& r) {
             // The order matters: serve() sets a true item, the route is then replaced by a
             // chunked one, and the length is cut last because serve() would restore it. With no
             // length announced by the server, the excess shows only by counting the bytes.
             const QByteArray archive = archiveOf(QStringLiteral("morvel"), newRelease);
             r.serve(archive);
             r.server.route(path, {200, archive, {}, true});
             r.item.length -= 1;
         },
         UpdateError::tooLarge},
        {"shorter than announced", [](InstallRig& r) { r.item.length += 1; }, UpdateError::badDownload},
        {"an http address",
         [](InstallRig& r) {
             // Length and hash still match, so the scheme alone is what gets this refused.
             r.item.url = QString::fromStdString(r.item.url).replace("https:", "http:").toStdString();
         },
         UpdateError::insecureAddress},
        {"redirected to http",
         [&](InstallRig& r) {
             // The item's own address stays https; here it is the target of the redirect that has
             // to be refused.
             const QByteArray plain = r.server.url(path).toString().replace("https:", "http:").toUtf8();
             r.server.route(path, {302, {}, {{"Location", plain}}});
         },
         UpdateError::insecureAddress},
        {"not found",
         [&](InstallRig& r) {
             r.server.route(path, {404, "gone"});
         },
         404},
        {"signed, but not a tar.gz", [](InstallRig& r) { r.serve(QByteArray(5000, 'x')); }, UpdateError::installFailed},
        {"signed, but no Morvel in it",
         [](InstallRig& r) {
             // serve() announces this archive truly, so it passes the length and hash checks. The
             // refusal comes from what is unpacked, as it does for the case above, whose 5000
             // bytes are no archive at all.
             r.serve(archiveOf(QStringLiteral("morvel"), {{"readme", "hello"}}));
         },
         UpdateError::installFailed},
        {"signed, but another folder", [](InstallRig& r) { r.serve(archiveOf(QStringLiteral("other"), newRelease)); },
         UpdateError::installFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        InstallRig rig;
        ASSERT_TRUE(rig.server.ok());
        c.setUp(rig);
        rig.run();
        EXPECT_EQ(rig.installer->stage(), UpdateInstaller::Stage::failed);
        // Must hold before the next line looks inside the error.
        ASSERT_TRUE(rig.installer->error());
        EXPECT_EQ(rig.installer->error()->error.code, c.code) << rig.installer->error()->describe().toStdString();
        EXPECT_EQ(contents(rig.folder()), oldRelease);
        EXPECT_TRUE(rig.relaunched.isEmpty());
        // Looks beside the install, where an unfinished download or an unpacked folder would show
        // up.
        EXPECT_EQ(QDir(rig.apps()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"morvel"});
        ASSERT_EQ(rig.log.size(), 1);
        EXPECT_TRUE(rig.log[0].startsWith("updates: install failed: ")) << rig.log[0].toStdString();
    }
}

// The download's time-out counts from the last bytes that arrived: a server that goes silent fails
// the install after 30 s, and the install stays.
TEST(UpdateInstallTest, SilentDownloadTimesOut)
{
    InstallRig rig;
    // Replaces the route set by the rig's constructor; the server takes the request and stays
    // silent.
    rig.server.route(QStringLiteral("/morvel_0.2.0_amd64.tar.gz"), {200, {}, {}, false, true});
    rig.installer->install(rig.item, rig.target());
    ASSERT_TRUE(waitUntil([&] { return rig.server.requests(QStringLiteral("/morvel_0.2.0_amd64.tar.gz")) == 1; }));
    // No byte arrives in this test, so the whole 30 s runs from the start: still busy at 29.9 s,
    // failed at 30 s.
    rig.scheduler.advance(29.9);
    EXPECT_TRUE(rig.installer->busy());
    rig.scheduler.advance(0.1);
    ASSERT_TRUE(waitUntil([&] { return !rig.installer->busy(); }));
    ASSERT_TRUE(rig.installer->error());
    // The same code that the feed check logs when its server stays silent.
    EXPECT_EQ(rig.installer->error()->error.code, -1001);
    EXPECT_EQ(contents(rig.folder()), oldRelease);
    EXPECT_TRUE(rig.relaunched.isEmpty());
}

// Only a copy unpacked from the release archive into a folder of its user's replaces itself; a
// package-managed install (no marker) is left to the package manager.
TEST(UpdateInstallTest, RecognisesAUserLocalInstall)
{
    InstallRig rig;
    // The expected folder has to be canonical too, or a linked temporary directory would make
    // equal installs look different.
    const QString real = QFileInfo(rig.folder()).canonicalFilePath();
    // Runnable and rightly named, but with no marker beside it, so name and permission are not
    // enough.
    write(rig.root.filePath(QStringLiteral("plain/morvel")), "#!/bin/sh\n", true);
    QDir().mkpath(rig.root.filePath(QStringLiteral("bin")));
    // The marker lies beside the real program and not beside the link, so find() has to follow the
    // link before it looks.
    QFile::link(rig.folder() + QStringLiteral("/morvel"), rig.root.filePath(QStringLiteral("bin/morvel")));
    struct Case {
        QString executable;
        std::optional<UserInstall> found;
    } cases[] = {
        {rig.folder() + QStringLiteral("/morvel"), UserInstall{real, QStringLiteral("morvel")}},
        {rig.root.filePath(QStringLiteral("bin/morvel")), UserInstall{real, QStringLiteral("morvel")}},  // a link
        {rig.root.filePath(QStringLiteral("plain/morvel")), std::nullopt},                               // no marker
        {QStringLiteral("/usr/bin/env"), std::nullopt},
        {rig.root.filePath(QStringLiteral("gone/morvel")), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executable.toStdString());
        // Both the folder and the program's name must match. A path that does not exist gives
        // nullopt, like a program without a marker.
        EXPECT_EQ(UserInstall::find(c.executable), c.found);
    }
}

// A feed offering the rig's item.
QByteArray feedOf(const UpdateItem& item)
{
    // The static feedOf() of the base rig writes a made-up address and hash, which do for a check
    // but not for an install. This one takes them from the item; version 0.2.0 and build 5 are
    // fixed and have to agree with serve().
    return R"({"serial": 2, "items": [{"version": "0.2.0", "build": 5, "date": "2026-12-01", "url": ")"
           + QByteArray::fromStdString(item.url) + R"(", "length": )" + QByteArray::number(item.length)
           + R"(, "sha256": ")" + QByteArray::fromStdString(item.sha256) + "\"}]}";
}

// The program's updater, running as `executable`, with its relaunches counted in `relaunched`.
std::unique_ptr<Updater> updaterFor(InstallRig& rig, QQmlEngine& engine, const QString& executable,
                                    QStringList& relaunched)
{
    // The callbacks refer to the caller's engine and list, so both must outlive the updater; the
    // tests declare them first.
    UpdaterServices services{.scheduler = rig.scheduler,
                             .defaults = rig.defaults,
                             .settings = rig.settings,
                             .engine = [&]() -> QQmlEngine& { return engine; }};
    // This path decides whether the updater may replace its install or can only point to the
    // download page.
    services.executable = executable;
    services.relaunch = [&](const QString& program) { relaunched << program; };
    services.caCertificates = rig.server.ca();
    // This updater has a checker of its own, apart from rig.checker, but shares the rig's server,
    // signing key, scheduler and stored defaults.
    return std::make_unique<Updater>(
        std::move(services),
        UpdateFeedConfig{rig.server.url(QStringLiteral("/feed.json")), {rig.signer.publicKey()}, "0.1.0", 1});
}

// From the update window of a user-local install: "Install and Relaunch" installs the release the
// check found; a package-managed install is offered the download page instead.
TEST(UpdateInstallTest, TheWindowInstallsWhereTheInstallReplacesItself)
{
    InstallRig rig;
    // Published once and read by both updaters. They share the stored serial, so the second one
    // meets serial 2 again, and an equal serial is accepted; only a lower one is refused.
    rig.publish(feedOf(rig.item));
    QQmlEngine engine;
    struct Case {
        QString executable;
        const char* primary;
        bool installs;
    } cases[] = {
        {rig.root.filePath(QStringLiteral("plain/morvel")), "Open Download Page", false},
        {rig.folder() + QStringLiteral("/morvel"), "Install and Relaunch", true},
    };
    // The same program without the marker, standing for a copy that a package manager looks after.
    write(rig.root.filePath(QStringLiteral("plain/morvel")), "#!/bin/sh\n", true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.primary);
        QStringList relaunched;
        // The executable is fixed when an updater is made, so each case needs a new one.
        const auto made = updaterFor(rig, engine, c.executable, relaunched);
        Updater& updater = *made;
        updater.checker().probe();
        ASSERT_TRUE(waitUntil([&] { return updater.checker().status() == UpdateStatus::available("0.2.0"); }));
        UpdateWindowModel& model = updater.window().model();
        EXPECT_EQ(model.primaryTitle(), c.primary);
        // The warning appears exactly where the program cannot replace itself.
        EXPECT_EQ(model.warning().isEmpty(), c.installs);
        if (!c.installs)
            continue;
        model.primary();
        // The mode changes within primary(), before the download has ended, so no wait is needed.
        EXPECT_EQ(model.mode(), "installing");
        EXPECT_EQ(model.title(), "Installing Morvel 0.2.0\u2026");
        // The relaunch is asked for once the new files are in place, so the folder can be compared
        // as soon as it is recorded.
        ASSERT_TRUE(waitUntil([&] { return !relaunched.isEmpty(); }));
        EXPECT_EQ(contents(rig.folder()), newRelease);
    }
}

// The update window of a user-local install, drawn for a person to look at: the release found,
// the download under way, and a download refused.
TEST(UpdateInstallTest, TheInstallWindowDraws)
{
    InstallRig rig;
    rig.publish(feedOf(rig.item));
    // QImage::save() does not create folders. The macro has to be a string literal, because it is
    // joined to the file names at compile time.
    QDir().mkpath(MORVEL_SCREENSHOTS);
    QQmlEngine engine;
    QStringList relaunched;
    const auto updater = updaterFor(rig, engine, rig.folder() + QStringLiteral("/morvel"), relaunched);
    updater->checker().probe();
    ASSERT_TRUE(waitUntil([&] { return updater->checker().status() == UpdateStatus::available("0.2.0"); }));
    UpdateWindowModel& model = updater->window().model();
    const auto shown = testing::showUpdateWindow(engine, model);
    QQuickView& window = *shown;
    // Events are handled first so that the picture shows the model's latest state. A failed ASSERT
    // in here leaves only the lambda.
    auto draw = [&](const char* name) {
        QCoreApplication::processEvents();
        const QImage picture = window.grabWindow();
        ASSERT_FALSE(picture.isNull());
        picture.save(QStringLiteral(MORVEL_SCREENSHOTS "/update-window-%1.png").arg(QLatin1String(name)));
    };
    draw("install");

    // The archive's server answers nothing yet: the window shows the download at its start.
    const QString path = QStringLiteral("/morvel_0.2.0_amd64.tar.gz");
    // Changed only after the check, which needs the feed alone; the archive is not requested until
    // primary().
    rig.server.route(path, {200, {}, {}, false, true});
    model.primary();
    // Once the request has arrived the download is under way with nothing received, so the text
    // must say 0 bytes.
    ASSERT_TRUE(waitUntil([&] { return rig.server.requests(path) == 1; }));
    EXPECT_TRUE(model.message().startsWith("Downloading\u2026 0 bytes of ")) << model.message().toStdString();
    draw("installing");

    // The download's silence limit, reached in one step.
    rig.scheduler.advance(30);
    ASSERT_TRUE(waitUntil([&] { return model.mode() == "installFailed"; }));
    // After a failed install the window falls back to the download page, even for an install that
    // can replace itself.
    EXPECT_EQ(model.primaryTitle(), "Open Download Page");
    EXPECT_TRUE(model.message().endsWith(" Morvel is unchanged.")) << model.message().toStdString();
    draw("install-failed");
    // Unloads the scene while the model it is bound to still exists.
    window.setSource({});
    EXPECT_TRUE(relaunched.isEmpty());
}

}
}
