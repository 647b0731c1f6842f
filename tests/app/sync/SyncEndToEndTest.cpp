#include "PostgresCluster.h"
#include "SyncDevice.h"

#include <gtest/gtest.h>

#include "core/sync/sealing/SyncRecoveryCode.h"

#include <QFile>
#include <QFileInfo>

#include <set>

namespace morvel::testing {
namespace {

// Two computers of one user, each with its own data folder and sync engine, on a real PostgreSQL
// server started for the test.
class SyncEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cluster.ready()) << "the test server did not start";
        key = SyncCrypto::newKey();
        a = device(key);
        b = device(key);
    }

    std::unique_ptr<SyncDevice> device(std::optional<SyncBytes> withKey, const std::string& user = "alice",
                                       const std::string& password = {})
    {
        const PostgresSettings settings = cluster.settings(user, password);
        return std::make_unique<SyncDevice>(
            [settings] {
                return std::make_shared<PostgresCloudDatabase>([settings] { return std::optional(settings); });
            },
            withKey);
    }

    void bothOn(SyncScope scope = SyncScope::everything)
    {
        for (auto* d : {a.get(), b.get()})
            d->turnOn(scope);
    }
    bool bothSettled()
    {
        return a->waitFor([&] { return a->settled() && b->settled(); });
    }

    // The names of the clip and pinboard records on the server, in name order.
    QStringList names()
    {
        QString list;
        cluster.psql(PostgresCluster::database, "morvel",
                     "SELECT string_agg(name, ' ' ORDER BY name) FROM morvel.records "
                     "WHERE type IN ('clip', 'pinboard')",
                     &list);
        return list.split(' ', Qt::SkipEmptyParts);
    }
    bool server(const QString& sql) { return cluster.psql(PostgresCluster::database, "morvel", sql); }

    PostgresCluster cluster;
    SyncBytes key;
    std::unique_ptr<SyncDevice> a, b;
};

TEST_F(SyncEndToEndTest, ClipsPinboardsEditsAndDeletionsFollow)
{
    bothOn();
    a->store().addText("from A", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    a->store().createPinboard("Work");
    ASSERT_TRUE(b->waitFor([&] { return b->clip("from A") != nullptr; }));
    ASSERT_TRUE(b->waitFor([&] { return b->store().pinboards() == std::vector<std::string>{"Work"}; }));
    EXPECT_TRUE(b->hasLine("sync: applied "));
    // A hears back from its own save on its own time: B may see the clip first.
    EXPECT_TRUE(a->waitFor([&] { return a->status() == "Up to date"; }));

    // Edits on both sides merge field by field.
    const Uuid id = b->clip("from A")->id;
    b->store().setNote("noted on B", id);
    a->store().setPinboard(std::string("Work"), id);
    ASSERT_TRUE(a->waitFor([&] {
        const ClipItem* onA = a->clip("from A");
        const ClipItem* onB = b->clip("from A");
        return onA && onB && onA->details().note && *onA->details().note == "noted on B" && onB->details().pinboardName
               && *onB->details().pinboardName == "Work";
    }));

    // A pinboard renamed on B is renamed in place on A.
    b->store().renamePinboard("Work", "Projects");
    ASSERT_TRUE(a->waitFor([&] { return a->store().pinboards() == std::vector<std::string>{"Projects"}; }));
    EXPECT_EQ(*a->clip("from A")->details().pinboardName, "Projects");

    // A deletion follows, and is not sent back as a new one.
    a->store().remove(id);
    ASSERT_TRUE(b->waitFor([&] { return b->clip("from A") == nullptr; }));
    ASSERT_TRUE(bothSettled());
    EXPECT_EQ(b->coordinator().replica().records().at(id.toString()).deletion->reason, SyncDeletionReason::user);
}

TEST_F(SyncEndToEndTest, AVideoTravelsSealedAndTheServerNeverReadsAClip)
{
    bothOn();
    // A 40 MB video: its file goes sealed with the clip's own key and arrives whole.
    QTemporaryDir source;
    const QString video = source.filePath("clip.mp4");
    {
        QFile file(video);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray block(1 << 20, '\0');
        for (int i = 0; i < 40; ++i) {
            block.fill(static_cast<char>('a' + i % 26));
            file.write(block);
        }
    }
    ASSERT_TRUE(a->store().addVideo(video, std::nullopt, std::nullopt));
    const std::string secret = "the known clip text 7f3c";
    a->store().addText(secret, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(b->waitFor(
        [&] {
            return b->clip(secret)
                   && std::any_of(b->store().items().begin(), b->store().items().end(),
                                  [](const ClipItem& i) { return i.content.kind() == ClipContent::Kind::video; });
        },
        120000));
    const auto& items = b->store().items();
    const auto arrived = std::find_if(items.begin(), items.end(),
                                      [](const ClipItem& i) { return i.content.kind() == ClipContent::Kind::video; });
    const auto path = b->store().fileURL(*arrived);
    ASSERT_TRUE(path);
    QFile copy(*path), original(video);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.size(), 40 << 20);
    EXPECT_TRUE(copy.readAll() == original.readAll());

    // Neither the text nor the video's bytes are anywhere in the database.
    const QByteArray dump = cluster.dump();
    ASSERT_GT(dump.size(), 1000);
    EXPECT_FALSE(dump.contains(QByteArray::fromStdString(secret)));
    EXPECT_FALSE(dump.contains(QByteArray(64, 'a')));
    QString files;
    ASSERT_TRUE(cluster.psql(
        PostgresCluster::database, "morvel",
        "SELECT count(*) FROM morvel.files WHERE position('\\x61616161616161616161'::bytea in data) > 0", &files));
    EXPECT_EQ(files, "0");
}

TEST_F(SyncEndToEndTest, AServerStoppedMidBatchLosesNothing)
{
    a->turnOn();
    ASSERT_TRUE(a->waitFor([&] { return a->settled(); }));
    for (int i = 0; i < 400; ++i)
        a->store().addText("batch " + std::to_string(i), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // Stop the server as soon as the first batch has gone out.
    ASSERT_TRUE(a->waitFor([&] {
        QString count;
        return cluster.psql(PostgresCluster::database, "morvel", "SELECT count(*) FROM morvel.records", &count)
               && count.toInt() > 1;
    }));
    ASSERT_TRUE(cluster.stop());
    a->pump();
    ASSERT_TRUE(cluster.start());
    a->coordinator().transport()->fetchNow();
    ASSERT_TRUE(a->waitFor([&] { return a->settled(); }, 120000));
    b->turnOn();
    ASSERT_TRUE(b->waitFor([&] { return b->store().items().size() == 400; }, 120000));
}

TEST_F(SyncEndToEndTest, AWrongRecoveryCodeShowsItsStatus)
{
    a->turnOn();
    ASSERT_TRUE(a->waitFor([&] { return a->settled(); }));
    // C joins with another key: it reads nothing and says why.
    auto c = device(SyncCrypto::newKey());
    a->store().addText("only with the right key", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    c->turnOn();
    ASSERT_TRUE(c->waitFor([&] { return c->status().rfind("Paused: the recovery code", 0) == 0; }));
    EXPECT_EQ(c->clip("only with the right key"), nullptr);

    // Entering the right code lets it in.
    c->setKey(*SyncRecoveryCode::parse(SyncRecoveryCode::format(key)));
    c->coordinator().accountChanged();
    ASSERT_TRUE(c->waitFor([&] { return c->clip("only with the right key") != nullptr; }));
}

TEST_F(SyncEndToEndTest, AClipCopiedWhileTheServerIsDownGoesAfterARestart)
{
    a->turnOn();
    ASSERT_TRUE(a->waitFor([&] { return a->settled(); }));
    ASSERT_TRUE(cluster.stop());
    a->store().addText("copied while the server was down", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(a->waitFor([&] {
        return a->coordinator().pendingCount().get() == 0 && a->coordinator().transport()->outgoingCount() == 1;
    }));
    // Morvel quits and starts again; then the server comes back.
    a->restartCoordinator();
    ASSERT_TRUE(cluster.start());
    b->turnOn();
    ASSERT_TRUE(b->waitFor([&] { return b->clip("copied while the server was down") != nullptr; }, 60000));
}

TEST_F(SyncEndToEndTest, TheServerLearnsNeitherTheIdsNorTheLengths)
{
    a->turnOn();
    for (const int length : {3, 300, 1500})
        a->store().addText(std::string(static_cast<std::size_t>(length), 'q'), std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt);
    // Files of 1, 2,000 and 4,092 bytes (the most the smallest bucket holds beside the length).
    QTemporaryDir source;
    std::set<QByteArray> files;
    for (const int length : {1, 2000, 4092}) {
        QByteArray content(length, '\0');
        for (int i = 0; i < length; ++i)
            content[i] = static_cast<char>((i * 7 + length) % 251);
        const QString path = source.filePath(QStringLiteral("file-%1.bin").arg(length));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == length);
        file.close();
        ASSERT_TRUE(a->store().addFile(path, std::nullopt, std::nullopt));
        files.insert(content);
    }
    ASSERT_TRUE(a->waitFor([&] { return a->settled() && names().size() == 6; }));
    // Names are keyed hashes, none of them a clip's id.
    for (const QString& name : names()) {
        EXPECT_EQ(name.size(), 32);
        for (const auto& item : a->store().items())
            EXPECT_NE(name.toUpper(), QString::fromStdString(item.id.toString()).remove('-'));
    }
    for (const auto& item : a->store().items())
        EXPECT_FALSE(names().contains(QString::fromStdString(item.id.toString())));
    // Texts of 3, 300 and 1,500 characters are sealed to one size, and so are the three files.
    QString sizes;
    ASSERT_TRUE(cluster.psql(PostgresCluster::database, "morvel",
                             "SELECT string_agg(DISTINCT octet_length(payload)::text, ' ') FROM morvel.records "
                             "WHERE type = 'clip'",
                             &sizes));
    EXPECT_EQ(sizes, "4133");
    QString fileSizes;
    ASSERT_TRUE(cluster.psql(PostgresCluster::database, "morvel",
                             "SELECT count(*) || ' ' || string_agg(DISTINCT octet_length(data)::text, ' ') "
                             "FROM morvel.files",
                             &fileSizes));
    EXPECT_EQ(fileSizes, "3 4124");
    // And another computer reads them all, the files byte for byte.
    b->turnOn();
    ASSERT_TRUE(b->waitFor([&] { return b->store().items().size() == 6; }));
    std::set<QByteArray> arrived;
    for (const auto& item : b->store().items()) {
        if (item.content.isText())
            continue;
        const auto path = b->store().fileURL(item);
        ASSERT_TRUE(path);
        QFile file(*path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        arrived.insert(file.readAll());
    }
    EXPECT_EQ(arrived, files);
}

TEST_F(SyncEndToEndTest, TamperingIsReportedAndCounted)
{
    a->turnOn();
    for (int i = 0; i < 6; ++i)
        a->store().addText("clip " + std::to_string(i), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(a->waitFor([&] { return a->settled() && names().size() == 6; }));
    // The server flips a byte of one record, swaps the payloads of two others and deletes a fourth.
    const QStringList all = names();
    ASSERT_TRUE(server(QString("UPDATE morvel.records SET payload = set_byte(payload, 60, get_byte(payload, 60) # 1) "
                               "WHERE name = '%1'")
                           .arg(all[0])));
    ASSERT_TRUE(server(QString("UPDATE morvel.records r SET payload = o.payload FROM morvel.records o "
                               "WHERE (r.name, o.name) IN (('%1', '%2'), ('%2', '%1'))")
                           .arg(all[1], all[2])));
    ASSERT_TRUE(server(QString("DELETE FROM morvel.records WHERE name = '%1'").arg(all[3])));
    // And replays one record's payload over a fifth.
    ASSERT_TRUE(server(QString("UPDATE morvel.records r SET payload = o.payload FROM morvel.records o "
                               "WHERE r.name = '%1' AND o.name = '%2'")
                           .arg(all[5], all[4])));

    // A new computer takes what opens and says, in its log and its status, what did not.
    b->turnOn();
    ASSERT_TRUE(b->waitFor([&] { return b->store().items().size() == 1 && b->settled(); }));
    EXPECT_EQ(b->status(), "4 records on the sync server didn't open (damaged or altered there); 1 record went "
                           "missing from the sync server");
    EXPECT_TRUE(b->hasLine("sync: a record went missing from the sync server: " + all[3].toStdString()));
    for (int i : {0, 1, 2, 5})
        EXPECT_TRUE(b->hasLine("sync: a record on the sync server didn't open (damaged or altered there): "
                               + all[i].toStdString()))
            << all[i].toStdString();
    // The count outlives a restart.
    b->restartCoordinator();
    ASSERT_TRUE(b->waitFor([&] { return b->settled(); }));
    EXPECT_EQ(b->coordinator().transport()->unopened().size(), 4u);
    EXPECT_EQ(b->coordinator().transport()->missing().size(), 1u);

    // A damaged key check is said as such: sync holds, and says why.
    ASSERT_TRUE(server("UPDATE morvel.records SET payload = set_byte(payload, 40, get_byte(payload, 40) # 1) "
                       "WHERE name = 'key-check'"));
    auto c = device(key);
    c->turnOn();
    ASSERT_TRUE(c->waitFor([&] { return c->status().find("checks the sync key is damaged") != std::string::npos; }))
        << c->status();
    EXPECT_TRUE(c->hasLine("sync: the record that checks the sync key on the sync server is damaged"));
    EXPECT_TRUE(c->store().items().empty());
}

TEST_F(SyncEndToEndTest, AWrongPasswordSaysSo)
{
    auto c = device(key, "carol", "wrong");
    c->turnOn();
    ASSERT_TRUE(c->waitFor([&] { return c->status().find("refused the login") != std::string::npos; })) << c->status();
    EXPECT_NE(c->status().find("password authentication failed"), std::string::npos) << c->status();
    EXPECT_TRUE(c->hasLine("sync: the sync server refused the login: "));
    // Its log tells no connection that never was.
    EXPECT_TRUE(c->hasLine("sync: connecting to the sync server"));
    EXPECT_FALSE(c->hasLine("sync: connected to the sync server"));
}

// A record the server lost is put back by a computer that holds it, which says so, when it next
// looks (at its start); a computer that joins then has every clip.
TEST_F(SyncEndToEndTest, WhatTheServerLostIsPutBackByAComputerHoldingIt)
{
    bothOn();
    for (int i = 0; i < 4; ++i)
        a->store().addText("clip " + std::to_string(i), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(a->waitFor(
        [&] { return a->settled() && b->settled() && names().size() == 4 && b->store().items().size() == 4; }));
    const QStringList all = names();
    ASSERT_TRUE(server(QString("DELETE FROM morvel.records WHERE name = '%1'").arg(all[2])));

    b->restartCoordinator();
    ASSERT_TRUE(b->waitFor([&] { return names().size() == 4 && b->settled(); })) << names().size();
    EXPECT_TRUE(b->hasLine("sync: the sync server lost 1 record(s) that this computer holds; they go to it again"));
    auto c = device(key);
    c->turnOn();
    ASSERT_TRUE(c->waitFor([&] { return c->store().items().size() == 4 && c->settled(); }))
        << c->store().items().size();
    EXPECT_TRUE(c->coordinator().transport()->missing().empty());
}

// The server puts back an older copy of a record: a computer that saw the newer one says so, takes
// nothing from it, and puts its own copy back.
TEST_F(SyncEndToEndTest, AnOlderCopyPutBackOnTheServerIsReportedAndUndone)
{
    bothOn();
    a->store().addText("noted", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(a->waitFor([&] { return a->settled() && b->settled() && b->clip("noted") && names().size() == 1; }));
    const QString name = names()[0];
    ASSERT_TRUE(server(QString("CREATE TABLE old AS SELECT payload FROM morvel.records WHERE name = '%1'").arg(name)));
    const Uuid id = a->clip("noted")->id;
    a->store().setNote("the note", id);
    ASSERT_TRUE(a->waitFor([&] {
        const ClipItem* onB = b->clip("noted");
        return a->settled() && b->settled() && onB && onB->details().note == "the note";
    }));

    // The old payload goes back, as a change other computers will fetch.
    ASSERT_TRUE(server(QString("UPDATE morvel.zones SET seq = seq + 1 WHERE owner = 'alice';"
                               "UPDATE morvel.records r SET payload = o.payload, tag = r.tag + 1, "
                               "seq = (SELECT seq FROM morvel.zones WHERE owner = 'alice') FROM old o "
                               "WHERE r.name = '%1'")
                           .arg(name)));
    b->coordinator().transport()->fetchNow();
    const std::string line =
        "sync: a record on the sync server went back to an older copy of itself (altered there): " + name.toStdString();
    ASSERT_TRUE(b->waitFor([&] { return b->hasLine(line) && b->settled(); }));
    EXPECT_EQ(b->clip("noted")->details().note, "the note");
    // Its own copy went back: the next fetch finds the newer one, and nothing is counted any more.
    b->coordinator().transport()->fetchNow();
    ASSERT_TRUE(b->waitFor([&] { return b->settled() && b->coordinator().transport()->unopened().empty(); }))
        << b->status();
    QString current;
    ASSERT_TRUE(cluster.psql(PostgresCluster::database, "morvel",
                             QString("SELECT count(*) FROM morvel.records r, old o WHERE r.name = '%1' "
                                     "AND r.payload = o.payload")
                                 .arg(name),
                             &current));
    EXPECT_EQ(current, "0");
}

}
}
