/*
 * Tests of the desktop search index at three levels: the SQLite database alone, the store keeping
 * it in step with its clips, and the provider answering D-Bus calls from it. The store's database
 * work goes through a queue, so tests wait for the queue, or poll for a log line or toast, before
 * they check. A search gives back clip ids, and opening one makes the store copy that clip. The
 * fixtures build on each other: DesktopSearchTest turns indexing on, and SearchProviderTest adds a
 * bus of its own.
 */
#include "StoreFixture.h"
#include "tests/platform/WaitUntil.h"
#include "app/store/DesktopSearchIndexer.h"
#include "app/store/desktopsearch/DesktopSearchDatabase.h"
#include "app/store/desktopsearch/DesktopSearchProvider.h"

#include <QDBusConnection>
#include <QProcess>
#include <sqlite3.h>

namespace morvel::testing {
namespace {

bool waitFor(const std::function<bool()>& condition) { return waitUntil(condition, 30000); }

// Opening can yield null, so each test asserts database before using it.
class DesktopSearchDatabaseTest : public ::testing::Test {
protected:
    DesktopSearchDatabaseTest() : database(DesktopSearchDatabase::open((dir.path() + "/index.sqlite").toStdString())) {}
    // dir has to stay declared before database. Members are built in that order, so the folder
    // exists when the file in it is opened, and destroyed in reverse, so the database is closed
    // before its folder is deleted.
    QTemporaryDir dir;
    std::unique_ptr<DesktopSearchDatabase> database;
};

TEST_F(DesktopSearchDatabaseTest, FindsWordPrefixesFoldedNewestFirstWithEveryTerm)
{
    ASSERT_TRUE(database);
    // The last field sets the order of results: B at 30 comes before A at 10, although A is listed
    // first. Success is reported as nullopt.
    ASSERT_EQ(database->index({{"A", "Café Lighthouse", "Opening hours", {"note"}, 10},
                               {"B", "Lighthouse keeper", "CAFE menu", {}, 30},
                               {"C", "Harbour", "Ferry times", {"Firefox"}, 20}}),
              std::nullopt);
    struct Case {
        std::vector<std::string> terms;
        std::vector<std::string> found;
    };
    // Terms match from the start of a word, so "house" does not find "Lighthouse", and "light"
    // with "keep" leaves only B. Quotes and operators count as plain text: if the OR in the ninth
    // case took effect, "harbour" would bring back C. Blank or quote-only terms find nothing.
    for (const auto& c : std::vector<Case>{{{"cafe"}, {"B", "A"}},
                                           {{"CAFÉ"}, {"B", "A"}},
                                           {{"ligh"}, {"B", "A"}},
                                           {{"light", "keep"}, {"B"}},
                                           {{"firefox"}, {"C"}},
                                           {{"house"}, {}},
                                           {{"  "}, {}},
                                           {{"\""}, {}},
                                           {{"a\" OR \"harbour"}, {}},
                                           {{"harbour*"}, {"C"}}})
        EXPECT_EQ(database->search(c.terms, 50), c.found) << c.terms.front();
    // Both A and B match "l"; a limit of 1 must keep the newest, not the first added.
    EXPECT_EQ(database->search({"l"}, 1), std::vector<std::string>{"B"});
}

TEST_F(DesktopSearchDatabaseTest, ReplacesRemovesPurgesAndDescribes)
{
    ASSERT_TRUE(database);
    database->index({{"A", "First title", "old words", {}, 1}, {"B", "Second", "line one\n\n  line two  ", {}, 2}});
    // Indexing a known id replaces its entry: the count stays at 2 and the old words can no longer
    // be found.
    database->index({{"A", "First title", "new words", {}, 1}});
    EXPECT_EQ(database->count(), 2);
    EXPECT_TRUE(database->search({"old"}, 50).empty());
    EXPECT_EQ(database->search({"new"}, 50), std::vector<std::string>{"A"});
    // Results come in the order asked for, with unknown ids left out. Line breaks and runs of
    // spaces in the text shrink to single spaces.
    EXPECT_EQ(
        database->metas({"B", "missing", "A"}),
        (std::vector<DesktopSearchMeta>{{"B", "Second", "line one line two"}, {"A", "First title", "new words"}}));
    database->remove({"A", "missing"});
    EXPECT_EQ(database->count(), 1);
    EXPECT_TRUE(database->search({"new"}, 50).empty());
    database->purgeAll();
    EXPECT_EQ(database->count(), 0);
    // Searching as well as counting shows that the searchable words went along with the entries.
    EXPECT_TRUE(database->search({"line"}, 50).empty());
}

TEST_F(DesktopSearchDatabaseTest, AFileOfAnEarlierLayoutIsMadeAgain)
{
    ASSERT_TRUE(database);
    database->index({{"A", "Kept before", "", {}, 1}});
    database.reset();
    const std::string path = (dir.path() + "/index.sqlite").toStdString();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    // SQLite reports 0 for a file whose version was never set, so open has to take this one for
    // another layout and start empty.
    EXPECT_EQ(sqlite3_exec(raw, "PRAGMA user_version = 0", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);

    database = DesktopSearchDatabase::open(path);
    ASSERT_TRUE(database);
    EXPECT_EQ(database->count(), 0);
    database->index({{"B", "Made again", "", {}, 2}});
    EXPECT_EQ(database->search({"m"}, 50), std::vector<std::string>{"B"});
    database.reset();
    // The second reopening shows that the new file was stamped with the current version. Without
    // the stamp, each launch would empty the index again.
    database = DesktopSearchDatabase::open(path);
    EXPECT_EQ(database->count(), 1);
}

class DesktopSearchTest : public StoreFixture {
protected:
    // This fixture does not open the store; each test does, so that it can change settings such as
    // blockSensitive first.
    DesktopSearchTest() { desktopSearch = true; }

    // Waits for indexing already queued, runs the search on the queue, then waits again, because
    // the search writes into the local result by reference and must end before the return. With no
    // database the result is empty, so a check for emptiness means most after an earlier hit.
    std::vector<std::string> found(const std::string& term)
    {
        store->desktopSearch().queue().waitForDone();
        std::vector<std::string> result;
        store->desktopSearch().queue().run([&](DesktopSearchDatabase* db) {
            if (db)
                result = db->search({term}, 50);
        });
        store->desktopSearch().queue().waitForDone();
        return result;
    }
};

TEST_F(DesktopSearchTest, IndexFollowsTheStoreAndNeverHoldsSensitiveClips)
{
    // With blocking off, the password clip does enter the store, marked sensitive. That makes it a
    // real test of the index leaving it out.
    blockSensitive = false;
    open();
    addText("Lighthouse opening hours");
    const std::string lighthouse = store->items().front().id.toString();
    addText("password: Lighthouse-Secret-42");
    ASSERT_TRUE(store->items().front().isSensitive);
    EXPECT_EQ(found("lighthouse"), std::vector<std::string>{lighthouse});

    const Uuid id = store->items().back().id;
    store->setNote("harbour visit", id);
    EXPECT_EQ(found("harbour"), std::vector<std::string>{lighthouse});
    // A change of the flag has to reach the index both ways: marking takes the entry out,
    // unmarking puts it back.
    store->setSensitive(true, id);
    EXPECT_TRUE(found("lighthouse").empty());
    store->setSensitive(false, id);
    EXPECT_EQ(found("lighthouse"), std::vector<std::string>{lighthouse});
    store->remove(id);
    EXPECT_TRUE(found("lighthouse").empty());

    addText("Ferry timetable");
    addText("Ferry tickets");
    ASSERT_EQ(found("ferry").size(), 2u);
    store->clear(true);
    EXPECT_TRUE(found("ferry").empty());
}

TEST_F(DesktopSearchTest, NothingIsAddedWhileTheSettingIsOff)
{
    desktopSearch = false;
    open();
    addText("Quiet clip");
    EXPECT_TRUE(hasLine(captureLines, "desktop search: skipped — indexing is off"));
    desktopSearch = true;
    // Turning the setting on does not add clips stored while it was off; they are found only after
    // index is called with the store's items.
    EXPECT_TRUE(found("quiet").empty());
    store->desktopSearch().index(store->items());
    EXPECT_EQ(found("quiet").size(), 1u);
    ASSERT_TRUE(waitFor([&] { return hasLine(captureLines, "desktop search: indexed 1 clips"); }));
}

TEST_F(DesktopSearchTest, ChosenResultIsCopiedAndAMissingOneLeavesTheIndex)
{
    open();
    addText("Chosen in the desktop search");
    addText("Newer clip");
    const ClipItem chosen = store->items().back();
    EXPECT_TRUE(store->openDesktopSearchResult(chosen.id.toString()));
    EXPECT_EQ(memoryClipboard.text(), QString("Chosen in the desktop search"));
    EXPECT_TRUE(hasLine(toasts, "Copied from desktop search"));

    store->remove(chosen.id);
    // The removal has to finish before the entry is planted by hand, or it could take that entry
    // out too. The index then knows an id that the store does not.
    store->desktopSearch().queue().waitForDone();
    store->desktopSearch().queue().run([&](DesktopSearchDatabase* db) {
        db->index({{chosen.id.toString(), "Stale", "stale entry", {}, 1}});
    });
    EXPECT_EQ(found("stale").size(), 1u);
    EXPECT_FALSE(store->openDesktopSearchResult(chosen.id.toString()));
    // The failed opening itself drops the stale entry, so the same dead result is not offered
    // twice.
    EXPECT_TRUE(found("stale").empty());
    EXPECT_FALSE(store->openDesktopSearchResult("not-a-uuid"));
}

// The desktop's side, played by gdbus on a private session bus.
class SearchProviderTest : public DesktopSearchTest {
protected:
    void SetUp() override
    {
        // The daemon prints its address on standard output, and nothing can connect until that
        // line is read. With --nofork it stays a direct child, so killing bus in TearDown really
        // ends it.
        bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(bus.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return bus.canReadLine(); }));
        address = QString::fromUtf8(bus.readLine()).trimmed();
    }
    void TearDown() override
    {
        // Closes the connection by the name the test gave it, before the bus goes away.
        QDBusConnection::disconnectFromBus("provider");
        bus.kill();
        bus.waitForFinished();
    }

    // Calls the provider from a separate process, so the request really crosses the bus, and
    // returns the reply as gdbus prints it. The wait polls instead of blocking, because the
    // provider that has to answer lives in this same thread.
    QString call(const QString& method, const QStringList& arguments)
    {
        QProcess gdbus;
        gdbus.start("gdbus", QStringList{"call", "--address", address, "--dest", "com.velquor.morvel", "--object-path",
                                         DesktopSearchProvider::objectPath, "--method",
                                         "org.gnome.Shell.SearchProvider2." + method}
                                 + arguments);
        EXPECT_TRUE(waitFor([&] { return gdbus.state() == QProcess::NotRunning; }));
        EXPECT_EQ(gdbus.exitCode(), 0) << gdbus.readAllStandardError().toStdString();
        return QString::fromUtf8(gdbus.readAllStandardOutput()).trimmed();
    }

    QProcess bus;
    QString address;
};

TEST_F(SearchProviderTest, AnswersTheShellsCallsAndActivatesAResult)
{
    blockSensitive = false;
    open();
    addText("Harbour ferry timetable");
    const QString ferry = QString::fromStdString(store->items().front().id.toString());
    addText("password: harbour-secret-77");
    addText("Something newer");
    store->desktopSearch().queue().waitForDone();

    // The name "provider" must match the one TearDown disconnects, and the service name registered
    // below must match the --dest in call.
    QDBusConnection connection = QDBusConnection::connectToBus(address, "provider");
    ASSERT_TRUE(connection.isConnected());
    ASSERT_TRUE(connection.registerService("com.velquor.morvel"));
    DesktopSearchProvider provider(store->desktopSearch().queue(), [&](const QString& identifier) {
        store->openDesktopSearchResult(identifier.toStdString());
    });
    ASSERT_TRUE(provider.registerOn(connection));

    // gdbus prints a reply as a tuple, here holding one array of ids. An empty array carries its
    // type, hence "@as []" for the password clip's word.
    EXPECT_EQ(call("GetInitialResultSet", {"['harb']"}), "(['" + ferry + "'],)");
    EXPECT_EQ(call("GetSubsearchResultSet", {"['" + ferry + "']", "['harbour', 'ferr']"}), "(['" + ferry + "'],)");
    EXPECT_EQ(call("GetInitialResultSet", {"['secret']"}), "(@as [],)");
    const QString metas = call("GetResultMetas", {"['" + ferry + "']"});
    EXPECT_TRUE(metas.contains("'name': <'Harbour ferry timetable'>")) << metas.toStdString();
    EXPECT_TRUE(metas.contains("'id': <'" + ferry + "'>")) << metas.toStdString();

    call("ActivateResult", {ferry, "['harb']", "0"});
    // The activation ends in a toast, which is polled for. The ferry clip is not the newest one,
    // so finding its text on the clipboard shows that the id chose the clip.
    ASSERT_TRUE(waitFor([&] { return hasLine(toasts, "Copied from desktop search"); }));
    EXPECT_EQ(memoryClipboard.text(), QString("Harbour ferry timetable"));
}

}
}
