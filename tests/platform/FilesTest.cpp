#include "platform/session/AutostartLoginItem.h"
#include "platform/files/FileWriting.h"
#include "platform/files/JsonDefaultsFile.h"
#include "platform/testing/FileSizeLimit.h"
#include "core/base/DefaultsDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using nlohmann::json;

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(FilesTest, DefaultsFileKeepsTypesAndIsPrivate)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("config/Morvel/defaults.json"));
    JsonDefaultsFile file(path);
    EXPECT_EQ(file.load(), json::object());

    const json values{{"morvel.settings.notchHoverWidth", 220.0},
                      {"morvel.settings.historyLimit", 50},
                      {"morvel.settings.excludedApps", {"A/B"}},
                      {"morvel.tips.progress", {{"$data", "e30="}}}};
    ASSERT_TRUE(file.save(values));
    const json reread = JsonDefaultsFile(path).load();
    EXPECT_EQ(reread, values);
    EXPECT_TRUE(reread["morvel.settings.notchHoverWidth"].is_number_float());
    EXPECT_TRUE(reread["morvel.settings.historyLimit"].is_number_integer());
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0);  // no group or other bits
    EXPECT_EQ(QFileInfo(QFileInfo(path).absolutePath()).permissions() & 0x0077, 0);
}

TEST(FilesTest, AnUnreadableDefaultsFileIsMovedAsideNotOverwritten)
{
    const auto nested = [](int levels) {
        return QByteArray("{\"a\": ") + QByteArray(levels - 1, '[') + QByteArray(levels - 1, ']') + "}";
    };
    const QByteArray damaged[] = {
        QByteArray("{\"a\": 1,"),
        QByteArray("[1, 2]"),
        QByteArray("\xff\xfe"),
        QByteArray("{\"a\": \"\xc3\x28\"}"),  // invalid UTF-8 in a string
        QByteArray("{\"a\": 1e400}"),
        nested(DefaultsDocument::maxDepth + 1),
        nested(1000000),
        QByteArray(1000000, '['),
    };
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.left(40).toStdString());
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("defaults.json"));
        write(path, bytes);
        JsonDefaultsFile file(path);
        EXPECT_EQ(file.load(), json::object());
        const QStringList aside = QDir(home.path()).entryList({QStringLiteral("defaults.json.unreadable-*")});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(file.unreadableKeptAt(), home.filePath(aside.first()).toStdString());
        ASSERT_TRUE(file.save(json{{"fresh", true}}));
        EXPECT_EQ(read(home.filePath(aside.first())), bytes);
    }

    // As deep as allowed reads; a readable file leaves nothing aside.
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("defaults.json"));
    write(path, nested(DefaultsDocument::maxDepth));
    JsonDefaultsFile file(path);
    EXPECT_TRUE(file.load().contains("a"));
    EXPECT_EQ(file.unreadableKeptAt(), std::nullopt);
}

TEST(FilesTest, DefaultsAreWrittenOneKeyToALineWithoutIndentingDeepValues)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("defaults.json"));
    json deep = "bottom";
    for (int i = 1; i < DefaultsDocument::maxDepth; ++i)
        deep = json::array({deep});
    const json values{{"captureDiagnostics", true}, {"deep", deep}, {"tips", {{"$data", "e30="}}}};
    JsonDefaultsFile file(path);
    ASSERT_TRUE(file.save(values));
    EXPECT_EQ(read(path), QByteArray("{\n\t\"captureDiagnostics\": true,\n\t\"deep\": ")
                              + QByteArray::fromStdString(deep.dump()) + ",\n\t\"tips\": {\"$data\":\"e30=\"}\n}\n");
    EXPECT_EQ(JsonDefaultsFile(path).load(), values);
    ASSERT_TRUE(file.save(json::object()));
    EXPECT_EQ(JsonDefaultsFile(path).load(), json::object());
    // A string that is not UTF-8 is written with a replacement character, not thrown on.
    ASSERT_TRUE(file.save(json{{"name", "a\xc3\x28"}}));
    EXPECT_EQ(JsonDefaultsFile(path).load(), (json{{"name", "a\uFFFD("}}));
}

TEST(FilesTest, AutostartEntry)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("autostart/com.velquor.morvel.desktop"));
    AutostartLoginItem item(path, QStringLiteral("/opt/My \"Apps\"/$morvel"));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_EQ(item.unregisterItem(), QString());  // absent is done

    EXPECT_EQ(item.registerItem(), QString());
    EXPECT_TRUE(item.isEnabled());
    EXPECT_TRUE(read(path).contains("\nExec=\"/opt/My \\\\\"Apps\\\\\"/\\\\$morvel\"\n"));

    write(path, "[Desktop Entry]\nType=Application\nExec=morvel\nHidden = true\n");
    EXPECT_FALSE(item.isEnabled());
    write(path, "[Desktop Entry]\nExec=morvel\n[Desktop Action x]\nHidden=true\n");
    EXPECT_TRUE(item.isEnabled());

    EXPECT_EQ(item.unregisterItem(), QString());
    EXPECT_FALSE(QFile::exists(path));
}

// A write the disk cuts short says why, where Qt's own short write says "Unknown error"; a full disk
// says so in those words (/dev/full refuses every write as a full disk does).
TEST(FilesTest, AWriteThatDoesNotFitSaysWhy)
{
    QTemporaryDir folder;
    const QByteArray bytes(100000, 'x');
    struct Case {
        const char* name;
        QString path;
        rlim_t limit;
        std::optional<std::string> error;
    } cases[] = {
        {"fits", folder.filePath("fits"), RLIM_INFINITY, std::nullopt},
        {"cut short", folder.filePath("short"), 40000, "File too large"},
        {"no room at all", folder.filePath("none"), 0, "File too large"},
        {"full disk", QStringLiteral("/dev/full"), RLIM_INFINITY, "the disk is full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(c.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        std::optional<std::string> error;
        {
            FileSizeLimit limit(c.limit);
            error = FileWriting::writeAll(file, bytes);
        }
        EXPECT_EQ(error, c.error);
    }
}

}
}
