/*
 * Runs CaptureLog against a temporary folder and reads diagnostics.log back to see what reached
 * the disk. Settings come from JSON held in memory, so each test states its own captureDiagnostics
 * value. A message goes in as a callable, drain() follows, and only then is the file looked at.
 * The last test needs no log at all: it calls the static functions that put the launch facts and
 * the clipboard types into words.
 */
#include "app/defaults/AppDefaults.h"
#include "app/shell/CaptureLog.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using nlohmann::json;

// The order of the members matters: defaults is built from file and scheduler, so both must be
// declared before it and are destroyed after it.
struct Fixture {
    explicit Fixture(json stored) : file(std::move(stored)), defaults(file, scheduler) {}
    CaptureLog make(bool diagnosticBuild) { return CaptureLog(defaults, diagnosticBuild, folder.path()); }
    QByteArray contents() const
    {
        // A missing file and an empty one both come back as an empty array, so isEmpty() means
        // that nothing was logged.
        QFile log(folder.filePath(QStringLiteral("diagnostics.log")));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    MemoryDefaultsFile file;
    ManualScheduler scheduler;
    AppDefaults defaults;
};

TEST(CaptureLogTest, SwitchDecidesOnceAndMessagesAreBuiltOnlyWhenOn)
{
    // A stored boolean beats the kind of build; without one the build decides. A value of another
    // type counts as absent: "YES" leaves an ordinary build off, and 1 leaves a diagnostic build
    // on.
    struct Case {
        const char* name;
        json stored;
        bool diagnosticBuild;
        bool on;
    } cases[] = {
        {"absent, ordinary build", json::object(), false, false},
        {"absent, diagnostic build", json::object(), true, true},
        {"false, diagnostic build", {{"captureDiagnostics", false}}, true, false},
        {"true", {{"captureDiagnostics", true}}, false, true},
        {"a string that reads as yes", {{"captureDiagnostics", "YES"}}, false, false},
        {"a number", {{"captureDiagnostics", 1}}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.stored);
        {
            CaptureLog log = f.make(c.diagnosticBuild);
            int built = 0;
            log.log([&built] {
                ++built;
                return QStringLiteral("text: 12 bytes");
            });
            log.drain();
            EXPECT_EQ(log.enabled(), c.on);
            // With the log off the callable must not run at all, so costly messages cost nothing
            // then.
            EXPECT_EQ(built, c.on ? 1 : 0);
        }
        EXPECT_EQ(f.contents().isEmpty(), !c.on);
    }
}

TEST(CaptureLogTest, LinesAreTimeStampedAndKeepTheirOrder)
{
    Fixture f(json{{"captureDiagnostics", true}});
    CaptureLog log = f.make(false);
    // The number is captured by value, so a message has its own number even if it is built after
    // the loop has moved on.
    for (int i = 0; i < 50; ++i)
        log.log([i] { return QStringLiteral("bridge: line %1").arg(i); });
    log.drain();
    const QStringList lines = QString::fromUtf8(f.contents()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 50);
    const QRegularExpression shape(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  bridge: line (\\d+)$"));
    for (int i = 0; i < 50; ++i) {
        const auto match = shape.match(lines[i]);
        ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(match.captured(1).toInt(), i);
    }
}

TEST(CaptureLogTest, AFileOfAMillionAndOneBytesStartsAfresh)
{
    // The limit is inclusive: at exactly 1,000,000 bytes the line is appended, one byte more and
    // the old content goes. The stamped line is 12 + 2 + 4 + 1 = 19 bytes, well under the 100
    // checked below.
    for (const qint64 size : {1'000'000, 1'000'001}) {
        SCOPED_TRACE(size);
        Fixture f(json{{"captureDiagnostics", true}});
        {
            // The block closes the file, which flushes it, before the log is made and can look at
            // its size.
            QFile existing(f.folder.filePath(QStringLiteral("diagnostics.log")));
            ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
            existing.write(QByteArray(size, 'x'));
        }
        CaptureLog log = f.make(false);
        log.log([] { return QStringLiteral("next"); });
        log.drain();
        const QByteArray after = f.contents();
        EXPECT_TRUE(after.endsWith("  next\n"));
        if (size == 1'000'000)
            EXPECT_GT(after.size(), size);
        else
            EXPECT_LT(after.size(), 100);
    }
}

TEST(CaptureLogTest, AMissingFolderIsNotCreated)
{
    // The switch is on, so the line is really attempted; it is dropped without an error and
    // without making the folder.
    Fixture f(json{{"captureDiagnostics", true}});
    const QString missing = f.folder.filePath(QStringLiteral("Morvel"));
    CaptureLog log(f.defaults, false, missing);
    log.log([] { return QStringLiteral("lost"); });
    log.drain();
    EXPECT_FALSE(QDir(missing).exists());
}

TEST(CaptureLogTest, LaunchLineAndClipboardDescription)
{
    // No build is set, hence "(?)". What is not set here, such as saving and the screenshot
    // target, shows the values LaunchFacts starts with.
    LaunchFacts facts;
    facts.version = QStringLiteral("2.1");
    facts.osMajor = 6;
    facts.osMinor = 1;
    facts.osPatch = 0;
    facts.excludedApps = {QStringLiteral("Passwords"), QStringLiteral("Keyring")};
    facts.historyLimit = 200;
    facts.accessibilityTrusted = true;
    EXPECT_EQ(
        CaptureLog::launchText(facts).toStdString(),
        "launch: Morvel 2.1 (?), Linux 6.1.0, saving on, ignored apps [Passwords, Keyring], block sensitive true, "
        "history 200, Linux screenshots go to file (default) as png (default), accessibility true");

    // The same facts are changed further: historyLimit is still 200, but historyUnlimited wins
    // over it.
    facts.build = QStringLiteral("214");
    facts.diagnosticBuild = true;
    facts.captureEnabled = false;
    facts.excludedApps.clear();
    facts.historyUnlimited = true;
    EXPECT_TRUE(CaptureLog::launchText(facts).startsWith(
        QStringLiteral("launch: Morvel 2.1 (214) diagnostic, Linux 6.1.0, saving PAUSED, ignored apps [], "
                       "block sensitive true, history unlimited")));

    // The size comes from a callback; a type for which it gives no value is written as "empty" and
    // still listed.
    const auto bytes = [](const QString& type) -> std::optional<qint64> {
        if (type == QStringLiteral("text/plain;charset=utf-8"))
            return 12;
        return std::nullopt;
    };
    EXPECT_EQ(CaptureLog::describe({QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/html")}, bytes),
              QStringLiteral("text/plain;charset=utf-8(12B), text/html(empty)"));
}

}
}
