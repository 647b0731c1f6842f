/*
 * Prepares files as an earlier launch or the legacy application would have left them, opens the
 * store, and checks the jobs that run once at launch. These merge a legacy store, renew tags and
 * icon kinds, and repair stored pictures. Seeding must come before open(), because the jobs run
 * during it or are started by it. A key in the defaults marks a job as done, and a restart shows
 * that nothing is merged or changed twice.
 */
#include "StoreFixture.h"

#include "app/store/ClipDatabase.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QThreadPool>

namespace morvel::testing {
namespace {

class OneTimeJobsTest : public StoreFixture {
protected:
    QString legacyFolder() const { return root.path() + "/Pellory"; }

    // The id is random, so two items share one only when a test copies an item.
    static ClipItem textItem(const std::string& text, Instant timestamp)
    {
        ClipItem item;
        item.id = Uuid::random();
        item.content = ClipContent::makeText(text);
        item.timestamp = timestamp;
        return item;
    }

    // Writes a database file directly, without a store. The database object goes out of scope at
    // the end, before the test opens a store on the same file.
    void seed(const QString& path, const std::vector<ClipItem>& items)
    {
        QDir().mkpath(QFileInfo(path).path());
        auto db = ClipDatabase::open(path.toStdString());
        for (const auto& item : items)
            db->insert(ClipRecord::fromItem(item));
        // save() returns something that tests true on failure. A failed assertion here leaves only
        // this helper, and the calling test goes on.
        ASSERT_FALSE(db->save());
    }

    std::vector<std::string> archives() const
    {
        std::vector<std::string> names;
        for (const auto& name : QDir(root.path()).entryList({"Pellory.imported-*"}, QDir::Dirs))
            names.push_back(name.toStdString());
        return names;
    }
};

TEST_F(OneTimeJobsTest, WithoutALegacyStoreTheImportIsMarkedDone)
{
    open();
    // Having nothing to import also counts as done.
    EXPECT_TRUE(defaults->contains("morvel.mergedPelloryStore"));
    EXPECT_TRUE(archives().empty());
}

TEST_F(OneTimeJobsTest, LegacyClipsAreMergedOnceNewestFirst)
{
    std::vector<ClipItem> own;
    // The store's own clips get times 1000 to 1090 in steps of 10. The legacy texts get 1005,
    // 1025, 1045 and 1065, so a correct merge has to interleave them instead of appending.
    for (int i = 0; i < 10; ++i)
        own.push_back(textItem("own " + std::to_string(i), 1000 + i * 10));
    seed(dataPath("morvel.store"), own);

    std::vector<ClipItem> legacy{own[3]};  // already here: the store's own clip wins
    // The note marks the legacy copy, so a note in the merged list would show that the wrong one
    // had won.
    legacy[0].editDetails().note = "legacy copy";
    for (int i = 0; i < 4; ++i)
        legacy.push_back(textItem("legacy " + std::to_string(i), 1005 + i * 20));
    ClipItem picture = textItem("", 2000);
    picture.content = ClipContent::makeImage("PIC.png");
    legacy.push_back(picture);
    seed(legacyFolder() + "/pellory.store", legacy);
    QDir().mkpath(legacyFolder() + "/images");
    writeFile(legacyFolder() + "/images/PIC.png", "old picture");
    QDir().mkpath(dataPath("images"));
    // The same file name exists on both sides with different content, and the file already in the
    // store must survive the import.
    writeFile(dataPath("images/PIC.png"), "kept");

    auto& s = open();
    // Ten own clips, four legacy texts and the picture make 15. The shared clip adds nothing,
    // which is why the log line speaks of 5 recovered clips.
    ASSERT_EQ(s.items().size(), 15u);
    EXPECT_TRUE(std::is_sorted(s.items().begin(), s.items().end(),
                               [](const ClipItem& a, const ClipItem& b) { return a.timestamp > b.timestamp; }));
    EXPECT_FALSE(std::any_of(s.items().begin(), s.items().end(),
                             [](const ClipItem& c) { return c.details().note.has_value(); }));
    EXPECT_TRUE(hasLine(systemLines, "Morvel: recovered 5 clips from the legacy Pellory store"));
    QFile kept(dataPath("images/PIC.png"));
    kept.open(QIODevice::ReadOnly);
    EXPECT_EQ(kept.readAll(), "kept");
    // After a successful import the folder no longer exists under its old name, and exactly one
    // archive with a UTC time in its name stands beside the data.
    EXPECT_FALSE(QFileInfo::exists(legacyFolder()));
    ASSERT_EQ(archives().size(), 1u);
    EXPECT_TRUE(QRegularExpression(R"(^Pellory\.imported-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\dZ$)")
                    .match(QString::fromStdString(archives()[0]))
                    .hasMatch());
    EXPECT_EQ(restart().items().size(), 15u);
}

TEST_F(OneTimeJobsTest, AnUnreadableLegacyStoreIsTriedAgainNextTime)
{
    QDir().mkpath(legacyFolder());
    // These bytes are not a database, so opening the legacy store fails. The job must then leave
    // both the key and the folder alone, or the next launch would have nothing to retry.
    writeFile(legacyFolder() + "/pellory.store", QByteArray(4096, 'x'));
    open();
    EXPECT_FALSE(defaults->contains("morvel.mergedPelloryStore"));
    EXPECT_TRUE(std::any_of(systemLines.begin(), systemLines.end(), [](const std::string& l) {
        return l.starts_with("Morvel: legacy Pellory import failed — ");
    }));
    EXPECT_TRUE(QFileInfo::exists(legacyFolder()));
}

TEST_F(OneTimeJobsTest, TagsAndIconKindsAreNormalisedOnce)
{
    ClipItem text = textItem("hello world", 10);
    text.editDetails().smartTag = "Stale";
    text.editDetails().summary = "old summary";
    ClipItem svg = textItem("", 5);
    svg.content = ClipContent::makeSvg("ICON.svg");
    svg.category = ClipCategory::svg;
    // Shares everything with the first drawing except its id, time and file name, and that file is
    // never written.
    ClipItem missing = svg;
    missing.id = Uuid::random();
    missing.content = ClipContent::makeSvg("GONE.svg");
    missing.timestamp = 1;
    seed(dataPath("morvel.store"), {text, svg, missing});
    QDir().mkpath(dataPath("images"));
    writeFile(dataPath("images/ICON.svg"),
              R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M0 0h24v24z"/></svg>)");

    auto& s = open();
    EXPECT_NE(s.items()[0].details().smartTag, "Stale");
    EXPECT_FALSE(s.items()[0].details().summary);
    // The times 10, 5 and 1 fix the order. The drawing that can be read, with a 24 by 24 view box,
    // becomes an icon, while the one without a file keeps its category.
    EXPECT_EQ(s.items()[1].category, ClipCategory::icon);
    EXPECT_EQ(s.items()[2].category, ClipCategory::svg);
    EXPECT_TRUE(defaults->contains("morvel.normalizedTagsAndIcons"));
    EXPECT_TRUE(defaults->contains("morvel.iconSizeRule.1.3.6"));
    // This is a copy, because restart() replaces the store whose list it came from.
    const auto normalised = s.items();
    EXPECT_EQ(restart().items(), normalised);
}

TEST_F(OneTimeJobsTest, InvertedGammaIsRemovedFromStoredPictures)
{
    const QByteArray png = picture("PNG", 4, 4);
    const QByteArray clean = png;
    // A gAMA chunk of 100001 right after IHDR (8 + 25 bytes in).
    QByteArray inverted = png;
    // The length 4 is given explicitly because the value starts with a zero byte, which would
    // otherwise end the string at once.
    inverted.insert(33, pngChunk("gAMA", QByteArray("\x00\x01\x86\xA1", 4)));
    QDir().mkpath(dataPath("images"));
    // The upper-case extension checks that the repair does not depend on the case of the file
    // name.
    writeFile(dataPath("images/A.PNG"), inverted);
    writeFile(dataPath("images/B.png"), clean);

    open();
    // The repair runs on the thread pool, so the files are read only after it has finished, and
    // the events it posted are handled before the key is checked.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    for (const char* name : {"images/A.PNG", "images/B.png"}) {
        QFile f(dataPath(name));
        f.open(QIODevice::ReadOnly);
        // The repaired file must match the original byte for byte, so only the inserted chunk may
        // go. The second file was fine from the start and must stay as it was.
        EXPECT_EQ(f.readAll(), clean) << name;
    }
    EXPECT_TRUE(defaults->boolValue("didRepairInvertedPNGGamma2"));
    EXPECT_TRUE(QDir(dataPath("images")).entryList({"*.tmp"}).isEmpty());
}

}
}
