/*
 * Checks what reaches the disk through the JSON defaults file, the autostart entry, whole-buffer
 * writes and memory-mapped chunks. The tests work in temporary folders of their own and mostly
 * judge a result by reading it back, with read() or with a second JsonDefaultsFile on the same
 * path, so that nothing remembered by the first object can hide a bad write. Defaults paths that
 * could block a reader or feed it without end go through loadInChild(), which loads them in a
 * limited child process and hands back its wait status.
 */
#include "platform/session/AutostartLoginItem.h"
#include "platform/files/FileWriting.h"
#include "platform/files/JsonDefaultsFile.h"
#include "platform/files/MappedChunk.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/ProcessMappings.h"
#include "core/base/DefaultsDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morvel {
namespace {

using nlohmann::json;

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
// in the caller.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders too, which lets a test name a path such as dotfiles/defaults.json in an
// empty folder. The bytes are flushed when `file` closes at the end, before the caller reads them.
// A failed ASSERT leaves only this helper, not the test that called it.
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
    // Neither the file nor its two parent folders exist yet: loading gives an empty object, and
    // the save below has to make the folders.
    EXPECT_EQ(file.load(), json::object());

    const json values{{"morvel.settings.notchHoverWidth", 220.0},
                      {"morvel.settings.historyLimit", 50},
                      {"morvel.settings.excludedApps", {"A/B"}},
                      {"morvel.tips.progress", {{"$data", "e30="}}}};
    ASSERT_TRUE(file.save(values));
    const json reread = JsonDefaultsFile(path).load();
    EXPECT_EQ(reread, values);
    // Equality is not enough here: nlohmann::json compares numbers by value, so 220.0 read back as
    // the integer 220 would still be equal. The type has to be asked for.
    EXPECT_TRUE(reread["morvel.settings.notchHoverWidth"].is_number_float());
    EXPECT_TRUE(reread["morvel.settings.historyLimit"].is_number_integer());
    // Qt's permission flags take one hex digit each for owner, user, group and other, so the mask
    // is hexadecimal 0x0077 and not the octal 077 of chmod.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0);  // no group or other bits
    EXPECT_EQ(QFileInfo(QFileInfo(path).absolutePath()).permissions() & 0x0077, 0);
}

TEST(FilesTest, AnUnreadableDefaultsFileIsMovedAsideNotOverwritten)
{
    // The outer object counts as one level, so nested(3) is {"a": [[]]}: one object and two
    // arrays.
    const auto nested = [](int levels) {
        return QByteArray("{\"a\": ") + QByteArray(levels - 1, '[') + QByteArray(levels - 1, ']') + "}";
    };
    // Each must count as unreadable, for different reasons: `[1, 2]` is valid JSON but no object,
    // 1e400 is past the largest double (about 1.8e308), and one entry is a single level too deep.
    // The two with a million brackets would exhaust the stack of a reader that calls itself for
    // each level.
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
        // Shortened because some of the inputs are a million bytes or more.
        SCOPED_TRACE(bytes.left(40).toStdString());
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("defaults.json"));
        write(path, bytes);
        JsonDefaultsFile file(path);
        EXPECT_EQ(file.load(), json::object());
        const QStringList aside = QDir(home.path()).entryList({QStringLiteral("defaults.json.unreadable-*")});
        // An ASSERT, since first() below needs an entry to be there.
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(file.unreadableKeptAt(), home.filePath(aside.first()).toStdString());
        ASSERT_TRUE(file.save(json{{"fresh", true}}));
        // Compared after the save, so this also shows that writing fresh defaults leaves the kept
        // copy alone, byte for byte.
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

// Loads the defaults file at `path` in a child process with little time and memory, so that a
// reader that waits for ever or reads without end fails the test rather than the machine. The
// child's exit status: 0 when the load gave an empty object and told where the file is kept now.
int loadInChild(const QString& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);
        // What the process has mapped now, and 256 MiB more.
        long pages = 0;
        // The first number in statm is the size of the whole address space in pages. RLIMIT_AS
        // counts what is mapped already, so the limit has to start from there.
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        // With 50000 pages of 4096 bytes this is 204800000 + 268435456 = 473235456 bytes. If statm
        // could not be read, `pages` is 0 and the limit is the 256 MiB alone.
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (256u << 20);
        const rlimit memory{limit, limit};
        ::setrlimit(RLIMIT_AS, &memory);
        // Made only once the alarm and the memory limit are in place, so both cover the whole
        // load.
        JsonDefaultsFile file(path);
        // The answer leaves through _exit, so the child neither runs the parent's exit handlers
        // nor goes on into the remaining tests.
        const bool empty = file.load() == json::object();
        ::_exit(empty && file.unreadableKeptAt() ? 0 : 1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    // This is the raw wait status, to be taken apart with WIFEXITED and WEXITSTATUS. A child ended
    // by the alarm shows as signalled, not as an exit code.
    return status;
}

// Only a regular file is read, without waiting, up to its limit; anything else is kept aside as it
// is, and the defaults stand in.
TEST(FilesTest, ADefaultsFileThatIsNoRegularFileIsKeptAsideAtOnce)
{
    // `make` puts the odd thing at the defaults path; `keptAsItWas` gets the path it was moved to
    // and tells whether it is still the same kind of thing.
    struct Case {
        const char* what;
        std::function<void(const QString& path)> make;
        std::function<bool(const QString& kept)> keptAsItWas;
    } cases[] = {
        {"a named pipe nothing writes into",
         [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         [](const QString& kept) {
             // lstat looks at the entry itself without opening it; opening a pipe that has no
             // writer would wait.
             struct stat info {};
             return ::lstat(QFile::encodeName(kept).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
         }},
        {"a link to /dev/zero", [](const QString& path) { ASSERT_TRUE(QFile::link("/dev/zero", path)); },
         [](const QString& kept) { return QFileInfo(kept).symLinkTarget() == QStringLiteral("/dev/zero"); }},
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path + "/inside")); },
         [](const QString& kept) { return QFileInfo(kept + "/inside").isDir(); }},
        {"a file over the limit",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("{}");
             // Grows the file to one byte past the limit without writing that many bytes.
             ASSERT_TRUE(file.resize(JsonDefaultsFile::maxBytes + 1));
         },
         [](const QString& kept) { return QFileInfo(kept).size() == JsonDefaultsFile::maxBytes + 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("defaults.json"));
        c.make(path);
        const int status = loadInChild(path);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                    : "exit status " + std::to_string(WEXITSTATUS(status)));
        // QDir leaves out pipes and links to devices unless System is asked for, and the test
        // would then find nothing kept aside.
        const QStringList aside = QDir(home.path())
                                      .entryList({QStringLiteral("defaults.json.unreadable-*")},
                                                 QDir::AllEntries | QDir::System | QDir::Hidden);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(c.keptAsItWas(home.filePath(aside.first())));
        // exists() follows links and is false for a broken one, so isSymLink() is asked as well to
        // be sure that the name is free.
        EXPECT_FALSE(QFileInfo(path).exists() || QFileInfo(path).isSymLink());
    }

    // A link to a regular file is read through.
    QTemporaryDir home;
    write(home.filePath(QStringLiteral("dotfiles/defaults.json")), "{\"a\": 1}");
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("dotfiles/defaults.json")),
                            home.filePath(QStringLiteral("defaults.json"))));
    JsonDefaultsFile file(home.filePath(QStringLiteral("defaults.json")));
    EXPECT_EQ(file.load(), (json{{"a", 1}}));
    EXPECT_EQ(file.unreadableKeptAt(), std::nullopt);
}

TEST(FilesTest, DefaultsAreWrittenOneKeyToALineWithoutIndentingDeepValues)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("defaults.json"));
    // maxDepth - 1 arrays around a string, and the object that holds them makes maxDepth levels,
    // the deepest that may be read back. json::array is spelled out because plain braces around a
    // single json value can copy it instead of wrapping it.
    json deep = "bottom";
    for (int i = 1; i < DefaultsDocument::maxDepth; ++i)
        deep = json::array({deep});
    const json values{{"captureDiagnostics", true}, {"deep", deep}, {"tips", {{"$data", "e30="}}}};
    JsonDefaultsFile file(path);
    ASSERT_TRUE(file.save(values));
    // Keys come out sorted, each on a line with one tab, and its value in the compact form of
    // dump(). Indenting `deep` would add whitespace that grows with the square of its depth.
    EXPECT_EQ(read(path), QByteArray("{\n\t\"captureDiagnostics\": true,\n\t\"deep\": ")
                              + QByteArray::fromStdString(deep.dump()) + ",\n\t\"tips\": {\"$data\":\"e30=\"}\n}\n");
    EXPECT_EQ(JsonDefaultsFile(path).load(), values);
    // Saving replaces the whole file: the keys written before must be gone.
    ASSERT_TRUE(file.save(json::object()));
    EXPECT_EQ(JsonDefaultsFile(path).load(), json::object());
    // A string that is not UTF-8 is written with a replacement character, not thrown on.
    ASSERT_TRUE(file.save(json{{"name", "a\xc3\x28"}}));
    // \xc3 opens a two-byte sequence that \x28 cannot continue. Only the first byte is replaced;
    // \x28 is a plain "(" and stays.
    EXPECT_EQ(JsonDefaultsFile(path).load(), (json{{"name", "a\uFFFD("}}));
}

TEST(FilesTest, AutostartEntry)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("autostart/com.velquor.morvel.desktop"));
    AutostartLoginItem item(path, QStringLiteral("/opt/My \"Apps\"/$morvel"));
    EXPECT_FALSE(item.isEnabled());
    // An empty string means success; otherwise it would hold the error.
    EXPECT_EQ(item.unregisterItem(), QString());  // absent is done

    EXPECT_EQ(item.registerItem(), QString());
    EXPECT_TRUE(item.isEnabled());
    // The path is escaped twice: quoting in Exec turns " into \" and $ into \$, then the rules for
    // string values double each backslash. The file therefore holds \\" and \\$, which the C++
    // literal doubles once more.
    EXPECT_TRUE(read(path).contains("\nExec=\"/opt/My \\\\\"Apps\\\\\"/\\\\$morvel\"\n"));

    // Spaces around the equals sign are allowed, so this entry is still hidden.
    write(path, "[Desktop Entry]\nType=Application\nExec=morvel\nHidden = true\n");
    EXPECT_FALSE(item.isEnabled());
    // Hidden counts only in the [Desktop Entry] group; here it belongs to an action, and the entry
    // stays enabled.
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
        // The 100000 bytes pass the 40000 limit partway and the 0 limit at once. "File too large"
        // is the system's own text for EFBIG.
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
        // Unbuffered, so the system's refusal comes during writeAll and not later, when the file
        // is flushed or closed.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        std::optional<std::string> error;
        {
            // The limit's scope holds the write alone, keeping it away from whatever the test
            // framework writes about the result.
            FileSizeLimit limit(c.limit);
            error = FileWriting::writeAll(file, bytes);
        }
        EXPECT_EQ(error, c.error);
    }
}

TEST(FilesTest, AMappedChunkKeepsBytesInAFileWithoutAName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto chunk = MappedChunk::make(folder.path(), 10);
    ASSERT_TRUE(chunk);
    // append() gives back a view into the chunk itself. The views are compared after the second
    // append, so an earlier one must stay valid as the chunk fills.
    const auto first = chunk->append("hello");
    const auto second = chunk->append("world");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, "hello");
    EXPECT_EQ(*second, "world");
    // Entries lie end to end with no gap or terminator, which is why 5 + 5 bytes fill a chunk of
    // 10 exactly.
    EXPECT_EQ(second->data(), first->data() + 5);
    // Full: nothing more fits, what is there stays.
    EXPECT_FALSE(chunk->append("!"));
    EXPECT_EQ(chunk->used(), 10u);
    EXPECT_EQ(*first, "hello");
    // In a file's pages, not the heap; the folder shows no file.
    EXPECT_TRUE(testing::inUnnamedFile(first->data())) << testing::mappingOf(first->data());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    // Sealed, it takes nothing more.
    auto sealed = MappedChunk::make(folder.path(), 10);
    // Nine of the ten bytes are still free, so the refusal below comes from the seal and not from
    // lack of room.
    ASSERT_TRUE(sealed && sealed->append("a"));
    sealed->seal();
    EXPECT_FALSE(sealed->append("b"));
    EXPECT_EQ(sealed->used(), 1u);

    // Wiping zeroes just the bytes of the view it is given; the neighbour that starts right behind
    // it must survive.
    chunk->wipe(*first);
    EXPECT_EQ(std::string(first->data(), 5), std::string(5, '\0'));
    EXPECT_EQ(*second, "world");

    // Where none can be made, nothing is made.
    EXPECT_FALSE(MappedChunk::make(folder.path() + "/missing", 10));
    EXPECT_FALSE(MappedChunk::make(QString(), 10));
    EXPECT_FALSE(MappedChunk::make(folder.path(), 0));
}

}
}
