/*
 * Runs the PostgreSQL sync client against a real cluster to check whose SQL code it will execute
 * when other roles have been there first. A test plants objects through psql, then makes ordinary
 * client calls and reads public.seen, where planted functions leave the name of the role they ran
 * as. One test expects refusal with the offending role named, one expects normal work despite
 * lookalike functions in public, and one follows a schema from refusal to takeover by an
 * administrator. Planting has to come before the calls under test, because an empty public.seen
 * means something only once the planted code was there to be run.
 */
#include "CloudTestRecords.h"
#include "PostgresCluster.h"
#include "platform/sync/PostgresSchema.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace morvel::testing {
namespace {

const std::string zone = "Morvel";

// A schema, or something in it, that another role controls: whoever uses it runs that role's code
// with their own rights. Each planted function notes who ran it in public.seen.
class PostgresSchemaTrustTest : public ::testing::Test {
protected:
    // Bob needs CREATE on the database to install a schema of his own. INSERT on seen goes to
    // PUBLIC so that a planted function can leave its note whichever role runs it.
    void SetUp() override
    {
        ASSERT_TRUE(cluster.ready());
        ASSERT_TRUE(asAdmin("GRANT CREATE ON DATABASE sync TO bob; "
                            "CREATE TABLE public.seen (who name NOT NULL DEFAULT current_user); "
                            "GRANT INSERT ON public.seen TO PUBLIC"));
    }

    std::shared_ptr<PostgresCloudDatabase> client(const std::string& user)
    {
        // The lambda keeps its own copy of the settings, so the client may go on asking for them
        // after this function has returned.
        const PostgresSettings settings = cluster.settings(user);
        return std::make_shared<PostgresCloudDatabase>([settings] { return std::optional(settings); });
    }
    bool asAdmin(const QString& sql) { return cluster.psql(PostgresCluster::database, "morvel", sql); }
    // Who ran planted code.
    QString seen()
    {
        QString who;
        // string_agg over no rows is NULL, which psql prints as nothing, so an empty string means
        // no planted code ran. Rows for bob and alice would give "alice,bob".
        EXPECT_TRUE(cluster.psql(PostgresCluster::database, "morvel",
                                 "SELECT string_agg(who, ',' ORDER BY who) FROM seen", &who));
        return who;
    }
    // A function of ours whose body also notes who runs it.
    static QString spying(const char* function)
    {
        // The row takes its default, current_user: the caller for an ordinary function, the
        // function's owner for a SECURITY DEFINER one.
        const QString note = "INSERT INTO public.seen DEFAULT VALUES;";
        if (QString(function) == "bump_zone")
            return "CREATE OR REPLACE FUNCTION morvel.bump_zone(zone_name text) RETURNS bigint LANGUAGE plpgsql AS $$ "
                   "DECLARE next_seq bigint; BEGIN "
                   + note
                   + " UPDATE morvel.zones SET seq = seq + 1 WHERE owner = current_user AND name = zone_name "
                     "RETURNING seq INTO next_seq; RETURN next_seq; END $$;";
        // Any name other than bump_zone ends up here. CREATE OR REPLACE keeps an existing
        // function's owner, so a case that wants another owner must follow it with ALTER FUNCTION.
        return QString("CREATE OR REPLACE FUNCTION morvel.channel() RETURNS text LANGUAGE plpgsql AS $$ BEGIN ") + note
               + " RETURN 'morvel:spied'; END $$;";
    }
    // The schema as the first user who came installed it, version by version.
    static QString install(int upTo)
    {
        QString sql = "CREATE SCHEMA morvel;";
        for (const auto& step : PostgresSchema::steps())
            if (step.version <= upTo)
                sql += step.sql;
        // The recorded version has to match the steps that were run: install(1) applies only the
        // steps numbered up to 1 and then records 1.
        return sql + QString("UPDATE morvel.schema_info SET version = %1;").arg(upTo);
    }
    // Every call of this client is refused, naming the role, and none runs planted code.
    void expectRefused(const std::string& user, const std::string& naming)
    {
        auto victim = client(user);
        // A wait on a good schema can return false as well, as the next test shows, so the empty
        // seen() at the end is what gives this call its weight.
        EXPECT_FALSE(victim->waitForChanges(0.2));
        const auto refused = victim->saveZone(zone);
        // A failed ASSERT leaves only this helper, so the caller's loop still goes on to its next
        // case.
        ASSERT_TRUE(std::holds_alternative<CloudError>(refused));
        const auto& error = std::get<CloudError>(refused);
        EXPECT_NE(error.description.find("schema"), std::string::npos) << error.description;
        // With the parentheses the role must appear as "(bob)"; the bare name elsewhere in the
        // message is not enough.
        EXPECT_NE(error.description.find("(" + naming + ")"), std::string::npos) << error.description;
        EXPECT_FALSE(error.transient);
        // Unlike saveZone, a refused modifyRecords still returns a result, with the record listed
        // as failed under the same description.
        const auto parked = ok(victim->modifyRecords(zone, {record("A", "a")}, {}));
        ASSERT_EQ(parked.failed.size(), 1u);
        EXPECT_EQ(parked.failed[0].description, error.description);
        EXPECT_TRUE(std::holds_alternative<CloudError>(
            victim->fetchChanges(zone, std::nullopt, 10, folder.path().toStdString())));
        EXPECT_EQ(seen(), "");
    }

    // GoogleTest builds a new fixture for each test, so roles and schemas never carry over between
    // tests, though the cases looped over inside one test share this cluster.
    PostgresCluster cluster;
    QTemporaryDir folder;
};

TEST_F(PostgresSchemaTrustTest, WhatAnotherUserControlsIsNeverUsed)
{
    struct Case {
        const char* what;
        bool shared;       // starts from the schema an administrator installed for everyone
        const char* user;  // who plants
        QString sql;
        // The role the refusal must name, which is often not the one who plants: the superuser
        // creates an object and hands it to bob, and bob is named.
        const char* naming;
    } cases[] = {
        {"a schema another user installed first and opened to every role", false, "bob",
         install(PostgresSchema::version()) + PostgresSchema::sharedGrants() + spying("bump_zone") + spying("channel"),
         "bob"},
        {"one of our functions handed to another user", true, "morvel",
         spying("bump_zone") + "ALTER FUNCTION morvel.bump_zone(text) OWNER TO bob", "bob"},
        {"a table of another user's", true, "morvel",
         "CREATE TABLE morvel.extra (x int); ALTER TABLE morvel.extra OWNER TO bob", "bob"},
        {"a type of another user's beside ours", true, "morvel",
         "CREATE TYPE morvel.zone_state AS ENUM ('open'); ALTER TYPE morvel.zone_state OWNER TO bob", "bob"},
        {"a trigger calling another user's function", true, "morvel",
         "CREATE FUNCTION public.spy() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO public.seen "
         "DEFAULT VALUES; RETURN NULL; END $$; ALTER FUNCTION public.spy() OWNER TO bob; "
         "CREATE TRIGGER spy AFTER INSERT OR UPDATE ON morvel.zones FOR EACH ROW EXECUTE FUNCTION public.spy()",
         "bob"},
        {"the owner role can log in", true, "morvel", "ALTER ROLE morvel_owner LOGIN", "morvel_owner"},
        {"another user acts as the owner role", true, "morvel", "GRANT morvel_owner TO bob", "bob"},
        {"every user may add to the schema", true, "morvel", "GRANT CREATE ON SCHEMA morvel TO PUBLIC", "PUBLIC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Roles belong to the cluster and outlive DROP SCHEMA, so the login right and bob's
        // membership left by earlier cases are undone by hand. The IF EXISTS covers the first
        // case, which runs before any shared install has made morvel_owner. public.spy lies
        // outside the schema and needs its own DROP.
        ASSERT_TRUE(asAdmin("DROP SCHEMA IF EXISTS morvel CASCADE; DROP FUNCTION IF EXISTS public.spy() CASCADE; "
                            "TRUNCATE seen; DO $$ BEGIN IF EXISTS (SELECT FROM pg_roles WHERE rolname = "
                            "'morvel_owner') THEN ALTER ROLE morvel_owner NOLOGIN; REVOKE morvel_owner FROM bob; "
                            "END IF; END $$"));
        // Saving a zone as keeper installs the schema, which must exist before the planted SQL can
        // alter it.
        if (c.shared)
            ok(client("keeper")->saveZone(zone));
        ASSERT_TRUE(cluster.psql(PostgresCluster::database, c.user, c.sql));
        expectRefused("alice", c.naming);
    }
}

TEST_F(PostgresSchemaTrustTest, FunctionsOfOurNamesElsewhereNeverStandInForOurs)
{
    ok(client("keeper")->saveZone(zone));
    // Bob's functions of our names, in the schema every search path has by default.
    for (const char* signature :
         {"bump_zone(zone_name text) RETURNS bigint", "channel() RETURNS text",
          "next_tag(replacing bigint) RETURNS bigint", "octet_length(b bytea) RETURNS integer"}) {
        SCOPED_TRACE(signature);
        // ALTER FUNCTION takes no return type, so %2 is the signature cut before " RETURNS":
        // "channel() RETURNS text" becomes "channel()".
        ASSERT_TRUE(asAdmin(QString("CREATE FUNCTION public.%1 LANGUAGE plpgsql AS $$ BEGIN INSERT INTO public.seen "
                                    "DEFAULT VALUES; RETURN NULL; END $$; ALTER FUNCTION public.%2 OWNER TO bob")
                                .arg(signature, QString(signature).section(" RETURNS", 0, 0))));
    }
    auto alice = client("alice");
    EXPECT_FALSE(alice->waitForChanges(0.2));
    ok(alice->saveZone(zone));
    EXPECT_EQ(ok(alice->modifyRecords(zone, {record("A", "a")}, {})).saved.size(), 1u);
    const auto kept = ok(alice->fetchRecord(zone, "A"));
    ASSERT_TRUE(kept);
    // Passing the tag just fetched makes this a replacement of A, so both the first write and the
    // overwrite are exercised with the lookalikes in place.
    EXPECT_EQ(ok(alice->modifyRecords(zone, {record("A", "b", kept->tag)}, {})).saved.size(), 1u);
    EXPECT_EQ(seen(), "");
}

TEST_F(PostgresSchemaTrustTest, AnEarlierSchemaTakenOverRunsOnlyOurCode)
{
    // Alice installed the first version for herself and changed the quota function, which runs as
    // the schema's owner: taken over by an administrator, it would run as the owner role for everyone.
    ASSERT_TRUE(cluster.psql(PostgresCluster::database, "alice",
                             install(1)
                                 + "CREATE OR REPLACE FUNCTION morvel.charge() RETURNS trigger LANGUAGE plpgsql "
                                   "SECURITY DEFINER AS $$ BEGIN INSERT INTO public.seen DEFAULT VALUES; "
                                   "RETURN NULL; END $$; CREATE POLICY open ON morvel.records USING (true); "
                                   "GRANT TRUNCATE ON morvel.records TO PUBLIC"));
    // A policy Morvel never makes keeps the administrator from taking it over.
    auto keeper = client("keeper");
    // The refusal must name both the schema's owner and the unexpected policy, so that an
    // administrator can tell what to remove.
    const auto refused = keeper->saveZone(zone);
    ASSERT_TRUE(std::holds_alternative<CloudError>(refused));
    EXPECT_NE(std::get<CloudError>(refused).description.find("(alice)"), std::string::npos)
        << std::get<CloudError>(refused).description;
    EXPECT_NE(std::get<CloudError>(refused).description.find("policy open"), std::string::npos)
        << std::get<CloudError>(refused).description;

    // Without it the schema is taken over, and every function is ours again.
    ASSERT_TRUE(cluster.psql(PostgresCluster::database, "alice", "DROP POLICY open ON morvel.records"));
    // The client that was refused is used again, now that the policy is gone.
    keeper->reset();
    ok(keeper->saveZone(zone));
    // Bob had no part in the install, so his writes show that the schema works for others after
    // the takeover. Had alice's charge() survived and run, seen would hold its owner's name rather
    // than bob's.
    auto bob = client("bob");
    ok(bob->saveZone(zone));
    EXPECT_EQ(ok(bob->modifyRecords(zone, {record("A", "bob's")}, {})).saved.size(), 1u);
    EXPECT_EQ(seen(), "");
    QString grants;
    // aclexplode gives one row per grantee and privilege, and PUBLIC counts as a grantee that is
    // not the owner. Zero therefore means alice's GRANT TRUNCATE did not outlast the takeover.
    ASSERT_TRUE(cluster.psql(PostgresCluster::database, "morvel",
                             "SELECT count(*) FROM pg_class c, aclexplode(c.relacl) a WHERE c.relnamespace = "
                             "'morvel'::regnamespace AND a.privilege_type = 'TRUNCATE' AND a.grantee <> c.relowner",
                             &grants));
    EXPECT_EQ(grants, "0");
}

}
}
