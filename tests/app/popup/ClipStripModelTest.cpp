#include "tests/app/popup/PopupFixture.h"

#include "app/store/PayloadFiles.h"

#include <QFile>

namespace morvel::testing {
namespace {

class ClipStripModelTest : public PopupFixture {};

TEST_F(ClipStripModelTest, WhichCardsGrowForReading)
{
    open();
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "line " + std::to_string(i) + "\n";
    const Uuid longClip = add(longText);
    const Uuid shortClip = add("short");
    const Uuid linkClip = add("https://example.com");
    const Uuid colourClip = add("#00ff00");
    const Uuid svgText = add("<svg width=\"1\"></svg>\n" + longText);
    const Uuid pictureClip = addImage();
    const Uuid secret = add(longText + "x");
    store->setSensitive(true, secret);
    auto& popup = makeView();
    struct Case {
        const char* name;
        Uuid id;
        bool grows;
    } cases[] = {
        {"a long text", longClip, true},        {"a short text", shortClip, false},
        {"a link, even short", linkClip, true}, {"a colour", colourClip, false},
        {"SVG markup", svgText, false},         {"a picture", pictureClip, false},
        {"a sensitive text", secret, false},    {"a clip that is gone", Uuid::random(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(popup.strip()->canGrowForReading(c.id), c.grows);
    }
    popup.selection()->toggleMultiSelect();
    EXPECT_FALSE(popup.strip()->canGrowForReading(longClip)) << "not in multi-select";
    auto& board = makeView(true);
    EXPECT_FALSE(board.strip()->canGrowForReading(longClip)) << "never on the paste board";
}

// The cards mark the search their rows matched: a keystroke tells them nothing while its rows are
// on their way; when they come, the rows that go are gone before those that stay are told of the
// new search (once), and the rows that come carry it.
TEST_F(ClipStripModelTest, TheCardsMarkTheSearchWithTheRowsItMatched)
{
    open();
    add("budget draft");
    add("meeting notes");
    add("draft report");
    auto& popup = makeView();
    auto* rows = popup.search()->filteredModel();
    const int role = rows->roleNames().key("searchQuery", -1);
    ASSERT_GE(role, 0);
    const auto marked = [&] {
        std::vector<QString> queries;
        for (int row = 0; row < rows->count(); ++row)
            queries.push_back(rows->data(rows->index(row), role).toString());
        return queries;
    };
    std::vector<std::string> events;
    QObject::connect(rows, &QAbstractItemModel::rowsRemoved, [&] { events.push_back("removed"); });
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, [&] { events.push_back("inserted"); });
    QObject::connect(rows, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
                         if (roles.contains(role))
                             events.push_back("told " + std::to_string(first.row()) + "-" + std::to_string(last.row()));
                     });
    holdJobs = true;
    struct Step {
        const char* search;
        std::vector<std::string> events;
        std::size_t rows;
    } steps[] = {
        {"draft", {"removed", "told 0-1"}, 2},
        {"draf", {"told 0-1"}, 2},
        {"", {"inserted", "told 0-2"}, 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.search);
        events.clear();
        heldJobs.clear();
        const auto before = marked();
        popup.search()->setSearchText(QString::fromUtf8(step.search));
        EXPECT_TRUE(events.empty()) << "nothing before the rows";
        EXPECT_EQ(marked(), before);
        ASSERT_EQ(heldJobs.size(), 1u);
        heldJobs.back()();
        EXPECT_EQ(events, step.events);
        EXPECT_EQ(marked(), std::vector<QString>(step.rows, QString::fromUtf8(step.search)));
    }
}

// A picture copied keeps its size: its card has its width at once, before the picture is read.
TEST_F(ClipStripModelTest, APicturesCardHasItsWidthBeforeThePictureIsRead)
{
    open();
    const Uuid landscape = addImage(1000, 500);
    auto& popup = makeView();
    const auto* rows = popup.search()->filteredModel();
    const int role = rows->roleNames().key("tileWidth");
    ASSERT_GE(role, 0);
    EXPECT_DOUBLE_EQ(rows->data(rows->index(0), role).toDouble(), 264);
    EXPECT_DOUBLE_EQ(popup.strip()->tileWidth(item(landscape)), 264);

    // Kept across a restart.
    view.reset();
    restart();
    EXPECT_DOUBLE_EQ(makeView().strip()->tileWidth(item(landscape)), 264);
}

// Pictures kept before their sizes were (and synced ones) are measured from their files.
TEST_F(ClipStripModelTest, CardWidthsFollowThePictureShape)
{
    open();
    const Uuid landscape = addImage(1000, 500);
    const Uuid panorama = addImage(1000, 300);
    const Uuid portrait = addImage(300, 1000);
    const Uuid text = add("text");
    forgetPictureSizes();
    auto& popup = makeView();
    for (const Uuid& id : {landscape, panorama, portrait, text})
        popup.strip()->tileWidth(item(id));
    // The sizes are read off the main thread; the strip is told when they arrive.
    int changes = 0;
    QObject::connect(popup.search()->filteredModel(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    popup.strip()->waitForPictureSizes();
    settle();
    settle();
    EXPECT_GT(changes, 0);
    EXPECT_DOUBLE_EQ(popup.strip()->tileWidth(item(landscape)), 264);
    EXPECT_DOUBLE_EQ(popup.strip()->tileWidth(item(panorama)), 300);
    EXPECT_DOUBLE_EQ(popup.strip()->tileWidth(item(portrait)), 150);
    EXPECT_DOUBLE_EQ(popup.strip()->tileWidth(item(text)), 150);
}

// A picture copied while the popup is hidden is measured then: its card opens at the picture's
// width and keeps it once the picture has been read (it opened at a text's width and widened).
TEST_F(ClipStripModelTest, APictureCopiedWhileHiddenOpensAtItsWidth)
{
    open();
    add("text");
    auto& popup = makeView();
    popupVisible = false;
    const Uuid landscape = addImage(1000, 500);
    popup.strip()->waitForPictureSizes();
    settle();
    popupVisible = true;
    popup.popupWillShow();
    const double opened = popup.strip()->tileWidth(item(landscape));
    popup.strip()->waitForPictureSizes();
    settle();
    EXPECT_DOUBLE_EQ(opened, 264);
    EXPECT_DOUBLE_EQ(popup.strip()->tileWidth(item(landscape)), opened);
}

// A picture whose file is missing sizes its card as a text's until the file comes (a synced clip's
// file follows its record); the next change of the store looks again.
TEST_F(ClipStripModelTest, APictureWhoseFileComesLaterTakesItsShape)
{
    open();
    const Uuid landscape = addImage(1000, 500);
    forgetPictureSizes();  // as a synced clip's
    const QString file = PayloadFiles::path(store->imageDirectory(), item(landscape).content.filename());
    ASSERT_TRUE(QFile::rename(file, file + ".away"));
    auto& popup = makeView();
    popup.strip()->tileWidth(item(landscape));
    popup.strip()->waitForPictureSizes();
    settle();
    EXPECT_DOUBLE_EQ(popup.strip()->tileWidth(item(landscape)), 150);

    ASSERT_TRUE(QFile::rename(file + ".away", file));
    popup.strip()->tileWidth(item(landscape));
    popup.strip()->waitForPictureSizes();
    settle();
    EXPECT_DOUBLE_EQ(popup.strip()->tileWidth(item(landscape)), 150) << "not looked for again without a change";
    add("a change of the store");
    popup.strip()->tileWidth(item(landscape));
    popup.strip()->waitForPictureSizes();
    settle();
    EXPECT_DOUBLE_EQ(popup.strip()->tileWidth(item(landscape)), 264);
}

}
}
