/*
 * Holds the SQL that builds, upgrades, inspects and re-owns a PostgreSQL schema for syncing
 * records, as text for a caller to run. On the server a save calls bump_zone for the zone's next
 * counter, then save_record with that counter; save_record compares tags, draws a new one from
 * next_tag, and can fail on quota through the charge triggers. The function texts are shared by
 * steps() and adopt(), so an installed schema and one taken over get the same bodies. strangers()
 * and unknownObjects() only query the catalog. Grants come last, because they cover only objects
 * that already exist.
 */
#include "platform/sync/PostgresSchema.h"

#include <initializer_list>
#include <string_view>

namespace morvel {

namespace {

// Built by appending: the compiler takes long concatenations of literals for overflows.
std::string joined(std::initializer_list<std::string_view> parts)
{
    // The pieces are put together with nothing between them, so each must end its own last
    // statement with a semicolon. The views are read only during this call and the result owns its
    // text, which lets steps() hand out pointers into a stored copy.
    std::string all;
    for (const std::string_view part : parts)
        all.append(part);
    return all;
}

// The functions as this version defines them. Each runs with a search path of its own, so that
// nothing another user puts in a schema of theirs, or in a temporary one, stands in for what it calls.
constexpr const char* charge = R"SQL(
-- Keeps each user's usage and refuses a write beyond the limit (SQLSTATE MV025). It runs as the
-- schema's owner, for the owner of the row, which row-level security has already checked.
CREATE OR REPLACE FUNCTION morvel.charge() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, morvel, pg_temp AS $$
DECLARE
    who name;
    delta bigint := 0;
    quota morvel.quotas;
BEGIN
    IF TG_TABLE_NAME = 'records' THEN
        IF TG_OP <> 'INSERT' THEN delta := delta - octet_length(OLD.payload); END IF;
        IF TG_OP <> 'DELETE' THEN delta := delta + octet_length(NEW.payload); END IF;
    ELSE
        IF TG_OP <> 'INSERT' THEN delta := delta - octet_length(OLD.data); END IF;
        IF TG_OP <> 'DELETE' THEN delta := delta + octet_length(NEW.data); END IF;
    END IF;
    who := CASE WHEN TG_OP = 'DELETE' THEN OLD.owner ELSE NEW.owner END;
    INSERT INTO morvel.quotas AS q (owner, used_bytes) VALUES (who, greatest(delta, 0))
        ON CONFLICT (owner) DO UPDATE SET used_bytes = greatest(q.used_bytes + delta, 0)
        RETURNING * INTO quota;
    IF delta > 0 AND quota.limit_bytes IS NOT NULL AND quota.used_bytes > quota.limit_bytes THEN
        RAISE EXCEPTION 'storage quota exceeded' USING ERRCODE = 'MV025';
    END IF;
    RETURN NULL;
END $$;
)SQL";

// The insert makes the row with its random uuid on the first call and does nothing on later ones,
// so the select finds a row either way and the name stays the same from call to call. The result
// is 'morvel:' and the 36 characters of the uuid, 43 in all, which fits PostgreSQL's limit of 63
// bytes for a channel name. The function runs with the caller's rights, so current_user is the
// calling role; as SECURITY DEFINER it would give every user the schema owner's channel.
constexpr const char* channel = R"SQL(
-- This user's channel, their row made on first use.
CREATE OR REPLACE FUNCTION morvel.channel() RETURNS text
LANGUAGE plpgsql SET search_path = pg_catalog, morvel, pg_temp AS $$
DECLARE
    token uuid;
BEGIN
    INSERT INTO morvel.users (owner) VALUES (current_user) ON CONFLICT DO NOTHING;
    SELECT u.channel INTO token FROM morvel.users u WHERE u.owner = current_user;
    RETURN 'morvel:' || token::text;
END $$;
)SQL";

// One UPDATE both raises and returns the counter, and its row lock makes two transactions of the
// same user take turns, so they can't draw the same tag. With last_tag 7, next_tag(0) gives 8, and
// next_tag(12) then gives 13: greatest() keeps a new tag above the one it replaces even where the
// counter is behind. The counter is an ordinary row and not a sequence, so a save that is rolled
// back also gives back its tag.
constexpr const char* nextTag = R"SQL(
-- The next change tag of this user, above the tag a save replaces.
CREATE OR REPLACE FUNCTION morvel.next_tag(replacing bigint) RETURNS bigint
LANGUAGE plpgsql SET search_path = pg_catalog, morvel, pg_temp AS $$
DECLARE
    tag bigint;
BEGIN
    INSERT INTO morvel.users (owner) VALUES (current_user) ON CONFLICT DO NOTHING;
    UPDATE morvel.users SET last_tag = greatest(last_tag, replacing) + 1 WHERE owner = current_user
        RETURNING last_tag INTO tag;
    RETURN tag;
END $$;
)SQL";

// The UPDATE locks the zone's row until the transaction ends, so a second save to the zone waits
// and, at the default isolation level, goes on from the committed counter: with seq 4 the first
// gets 5 and the second 6. A zone that does not exist matches no row, next_seq stays null and no
// notice is sent. The notice carries only the zone's name, so a listener has to read the changes
// itself. The argument types must stay those of the first step's bump_zone, or this would add a
// second function instead of replacing that one.
constexpr const char* bumpZone = R"SQL(
CREATE OR REPLACE FUNCTION morvel.bump_zone(zone_name text) RETURNS bigint
LANGUAGE plpgsql SET search_path = pg_catalog, morvel, pg_temp AS $$
DECLARE
    next_seq bigint;
BEGIN
    UPDATE morvel.zones SET seq = seq + 1 WHERE owner = current_user AND name = zone_name RETURNING seq INTO next_seq;
    IF next_seq IS NOT NULL THEN
        PERFORM pg_notify(morvel.channel(), zone_name);
    END IF;
    RETURN next_seq;
END $$;
)SQL";

// Success is judged by new_tag, which stays null when neither branch touches a row. If the caller
// expects tag 12 and the row has 12, the row is updated and gets a new tag; if it has 15, nothing
// changes and the server's copy comes back with code 14; if there is no row, the code is 11. An
// insert for tag 0 that meets an existing row gives 14 too. A quota error from charge undoes the
// block's writes, the record as well as the file, but not PL/pgSQL variables, which is why new_tag
// is cleared by hand.
constexpr const char* saveRecord = R"SQL(
CREATE OR REPLACE FUNCTION morvel.save_record(zone_name text, record_name text, record_type text,
                                              record_payload bytea, expected_tag bigint, zone_seq bigint,
                                              file_change integer, file_data bytea,
                                              OUT code integer, OUT new_tag bigint, OUT server_type text,
                                              OUT server_payload bytea, OUT server_tag bigint,
                                              OUT server_has_file boolean)
LANGUAGE plpgsql SET search_path = pg_catalog, morvel, pg_temp AS $$
BEGIN
    code := 0;
    IF expected_tag = 0 THEN
        INSERT INTO morvel.records (zone, name, type, payload, tag, seq)
            VALUES (zone_name, record_name, record_type, record_payload, morvel.next_tag(0), zone_seq)
            ON CONFLICT DO NOTHING RETURNING tag INTO new_tag;
    ELSE
        UPDATE morvel.records SET type = record_type, payload = record_payload, tag = morvel.next_tag(expected_tag),
                                  seq = zone_seq
            WHERE owner = current_user AND zone = zone_name AND name = record_name AND tag = expected_tag
            RETURNING tag INTO new_tag;
    END IF;
    IF new_tag IS NULL THEN
        SELECT r.type, r.payload, r.tag, r.file_size IS NOT NULL
            INTO server_type, server_payload, server_tag, server_has_file
            FROM morvel.records r WHERE r.owner = current_user AND r.zone = zone_name AND r.name = record_name;
        code := CASE WHEN FOUND THEN 14 ELSE 11 END;
        RETURN;
    END IF;
    IF file_change = 1 THEN
        DELETE FROM morvel.files WHERE owner = current_user AND zone = zone_name AND name = record_name;
        UPDATE morvel.records SET file_size = NULL
            WHERE owner = current_user AND zone = zone_name AND name = record_name;
    ELSIF file_change = 2 THEN
        INSERT INTO morvel.files (zone, name, data) VALUES (zone_name, record_name, file_data)
            ON CONFLICT (owner, zone, name) DO UPDATE SET data = EXCLUDED.data;
        UPDATE morvel.records SET file_size = octet_length(file_data)
            WHERE owner = current_user AND zone = zone_name AND name = record_name;
    END IF;
EXCEPTION WHEN SQLSTATE 'MV025' THEN
    code := 25;
    new_tag := NULL;
END $$;
)SQL";

}

// Each step takes the schema from the version before it to its own; they run in one transaction
// under an advisory lock, so two clients never install at once, and under the role that owns the
// schema, which the installer makes first.
const std::vector<PostgresSchema::Step>& PostgresSchema::steps()
{
    // The cascades run from zones to records to files, and each deleted row of the last two fires
    // charge, so deleting a zone gives its bytes back. charge counts new size minus old: a payload
    // going from 100 to 60 bytes is -40. Only a positive change can raise the quota error, so a
    // user over the limit can still shrink or delete. It takes the user from the row, because
    // under SECURITY DEFINER current_user is the schema's owner. That owner writes other users'
    // rows in quotas, so row-level security is not forced there.
    static const std::string first = joined({R"SQL(
CREATE TABLE morvel.schema_info (version integer NOT NULL);
INSERT INTO morvel.schema_info VALUES (0);
GRANT USAGE ON SCHEMA morvel TO PUBLIC;
GRANT SELECT ON morvel.schema_info TO PUBLIC;

-- Change tags come from one sequence, so a tag is never used twice, even across incarnations of a zone.
CREATE SEQUENCE morvel.tags;
GRANT USAGE ON SEQUENCE morvel.tags TO PUBLIC;

-- A zone's counter is bumped by every save transaction, which holds the row until it commits: saves
-- to a zone commit in counter order, so a reader that has seen counter N has seen everything up to N.
CREATE TABLE morvel.zones (
    owner name NOT NULL DEFAULT current_user,
    name text NOT NULL,
    incarnation uuid NOT NULL DEFAULT gen_random_uuid(),
    seq bigint NOT NULL DEFAULT 0,
    PRIMARY KEY (owner, name));

CREATE TABLE morvel.records (
    owner name NOT NULL DEFAULT current_user,
    zone text NOT NULL,
    name text NOT NULL,
    type text NOT NULL,
    payload bytea NOT NULL,
    tag bigint NOT NULL,
    seq bigint NOT NULL,
    file_size bigint,
    PRIMARY KEY (owner, zone, name),
    FOREIGN KEY (owner, zone) REFERENCES morvel.zones ON DELETE CASCADE);
CREATE INDEX records_feed ON morvel.records (owner, zone, seq, name);

CREATE TABLE morvel.files (
    owner name NOT NULL DEFAULT current_user,
    zone text NOT NULL,
    name text NOT NULL,
    data bytea NOT NULL,
    PRIMARY KEY (owner, zone, name),
    FOREIGN KEY (owner, zone, name) REFERENCES morvel.records ON DELETE CASCADE);

-- What each user stores, and the limit an administrator may set (none: no limit).
CREATE TABLE morvel.quotas (
    owner name PRIMARY KEY,
    limit_bytes bigint,
    used_bytes bigint NOT NULL DEFAULT 0);

-- Every user sees and writes only their own rows, also when several share one server.
ALTER TABLE morvel.zones ENABLE ROW LEVEL SECURITY;
ALTER TABLE morvel.records ENABLE ROW LEVEL SECURITY;
ALTER TABLE morvel.files ENABLE ROW LEVEL SECURITY;
ALTER TABLE morvel.quotas ENABLE ROW LEVEL SECURITY;
ALTER TABLE morvel.zones FORCE ROW LEVEL SECURITY;
ALTER TABLE morvel.records FORCE ROW LEVEL SECURITY;
ALTER TABLE morvel.files FORCE ROW LEVEL SECURITY;
CREATE POLICY own_rows ON morvel.zones USING (owner = current_user) WITH CHECK (owner = current_user);
CREATE POLICY own_rows ON morvel.records USING (owner = current_user) WITH CHECK (owner = current_user);
CREATE POLICY own_rows ON morvel.files USING (owner = current_user) WITH CHECK (owner = current_user);
CREATE POLICY own_rows ON morvel.quotas USING (owner = current_user);
GRANT SELECT, INSERT, UPDATE, DELETE ON morvel.zones, morvel.records, morvel.files TO PUBLIC;
GRANT SELECT ON morvel.quotas TO PUBLIC;

)SQL",
                                             charge, R"SQL(
CREATE TRIGGER charge AFTER INSERT OR UPDATE OR DELETE ON morvel.records
    FOR EACH ROW EXECUTE FUNCTION morvel.charge();
CREATE TRIGGER charge AFTER INSERT OR UPDATE OR DELETE ON morvel.files
    FOR EACH ROW EXECUTE FUNCTION morvel.charge();

-- The first step of every save transaction: the zone's next counter value (nothing when the zone
-- does not exist), and a notice to this user's other clients once the transaction commits.
CREATE FUNCTION morvel.bump_zone(zone_name text) RETURNS bigint
LANGUAGE plpgsql AS $$
DECLARE
    next_seq bigint;
BEGIN
    UPDATE morvel.zones SET seq = seq + 1 WHERE owner = current_user AND name = zone_name RETURNING seq INTO next_seq;
    IF next_seq IS NOT NULL THEN
        PERFORM pg_notify('morvel:' || md5(current_user), zone_name);
    END IF;
    RETURN next_seq;
END $$;

-- Saves one record if the server still holds the copy it was based on (tag 0: no copy). Codes: 0
-- saved, 11 the record is gone, 14 the server's copy changed (returned), 25 over the quota.
-- file_change: 0 keep the file, 1 remove it, 2 set it to file_data.
CREATE FUNCTION morvel.save_record(zone_name text, record_name text, record_type text, record_payload bytea,
                                   expected_tag bigint, zone_seq bigint, file_change integer, file_data bytea,
                                   OUT code integer, OUT new_tag bigint, OUT server_type text,
                                   OUT server_payload bytea, OUT server_tag bigint, OUT server_has_file boolean)
LANGUAGE plpgsql AS $$
BEGIN
    code := 0;
    IF expected_tag = 0 THEN
        INSERT INTO morvel.records (zone, name, type, payload, tag, seq)
            VALUES (zone_name, record_name, record_type, record_payload, nextval('morvel.tags'), zone_seq)
            ON CONFLICT DO NOTHING RETURNING tag INTO new_tag;
    ELSE
        UPDATE morvel.records SET type = record_type, payload = record_payload, tag = nextval('morvel.tags'),
                                  seq = zone_seq
            WHERE owner = current_user AND zone = zone_name AND name = record_name AND tag = expected_tag
            RETURNING tag INTO new_tag;
    END IF;
    IF new_tag IS NULL THEN
        SELECT r.type, r.payload, r.tag, r.file_size IS NOT NULL
            INTO server_type, server_payload, server_tag, server_has_file
            FROM morvel.records r WHERE r.owner = current_user AND r.zone = zone_name AND r.name = record_name;
        code := CASE WHEN FOUND THEN 14 ELSE 11 END;
        RETURN;
    END IF;
    IF file_change = 1 THEN
        DELETE FROM morvel.files WHERE owner = current_user AND zone = zone_name AND name = record_name;
        UPDATE morvel.records SET file_size = NULL
            WHERE owner = current_user AND zone = zone_name AND name = record_name;
    ELSIF file_change = 2 THEN
        INSERT INTO morvel.files (zone, name, data) VALUES (zone_name, record_name, file_data)
            ON CONFLICT (owner, zone, name) DO UPDATE SET data = EXCLUDED.data;
        UPDATE morvel.records SET file_size = octet_length(file_data)
            WHERE owner = current_user AND zone = zone_name AND name = record_name;
    END IF;
EXCEPTION WHEN SQLSTATE 'MV025' THEN
    code := 25;
    new_tag := NULL;
END $$;
)SQL"});
    // The DO block uses EXECUTE because a column default can't be set from a query directly, and
    // it must read the sequence before the last statement drops it. A sequence that gave out 41
    // has last_value 41 and is_called true, so users start at 41 and their first tag is 42; an
    // unused one has last_value 1 and is_called false, which gives 0 and a first tag of 1. Setting
    // the default is enough, as users has no rows yet. save_record has to be replaced in the same
    // step, since its first body calls nextval on that sequence.
    static const std::string second = joined({R"SQL(
-- One row per user: the counter of change tags (a sequence shared by all would let every role watch
-- the others write) and the random name of the channel this user's clients listen on, which no other
-- user can read or derive.
CREATE TABLE morvel.users (
    owner name PRIMARY KEY DEFAULT current_user,
    channel uuid NOT NULL DEFAULT gen_random_uuid(),
    last_tag bigint NOT NULL DEFAULT 0);
ALTER TABLE morvel.users ENABLE ROW LEVEL SECURITY;
ALTER TABLE morvel.users FORCE ROW LEVEL SECURITY;
CREATE POLICY own_rows ON morvel.users USING (owner = current_user) WITH CHECK (owner = current_user);
-- New tags go on above every tag the shared sequence gave out.
DO $$
BEGIN
    EXECUTE format('ALTER TABLE morvel.users ALTER COLUMN last_tag SET DEFAULT %s',
                   (SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM morvel.tags));
END $$;

)SQL",
                                              channel, R"SQL(

)SQL",
                                              nextTag, R"SQL(

)SQL",
                                              bumpZone, R"SQL(

)SQL",
                                              saveRecord, R"SQL(

DROP SEQUENCE morvel.tags;
)SQL"});
    // The steps must stay in rising order, since version() takes the last one's number as the
    // current version, now 2. Each sql pointer leads into a static string above, which is built
    // before this list and is const, so the pointers stay valid after the call. schema_info starts
    // at 0 and no step raises it; that is left to the code that runs them. A changed function text
    // needs a new step to reach a schema already at version 2, unless adopt() is run on it.
    static const std::vector<Step> all{{1, first.c_str()}, {2, second.c_str()}};
    return all;
}

// Has to run after the steps: ON ALL FUNCTIONS covers only the functions there at that moment, and
// users exists only from the second step on, which grants nothing on it. Part of this repeats
// grants of the first step, because adopt() takes away what other roles were granted, PUBLIC
// included.
const char* PostgresSchema::sharedGrants()
{
    // quotas is granted for reading only, so users can see their limit and usage but change
    // neither; the writes come from charge, which runs as the owner. The rights on the other
    // tables are given to every role, and it is the own_rows policies that confine each role to
    // rows whose owner is current_user. A table added by a later step therefore needs such a
    // policy as well as its grant here.
    return R"SQL(
GRANT USAGE ON SCHEMA morvel TO PUBLIC;
GRANT SELECT ON morvel.schema_info, morvel.quotas TO PUBLIC;
GRANT SELECT, INSERT, UPDATE, DELETE ON morvel.zones, morvel.records, morvel.files, morvel.users TO PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA morvel TO PUBLIC;
)SQL";
}

// Run this after the steps too: the first step itself grants rights to PUBLIC, and the ON ALL
// forms touch only what exists by then. Functions are included although no step grants them,
// because PostgreSQL lets PUBLIC execute a new function by default.
const char* PostgresSchema::soleUserGrants()
{
    // Only rights of PUBLIC are taken away; the owner's own rights don't come from PUBLIC, so that
    // user goes on working. Sequences are not named, as the second step has dropped the one the
    // first step made.
    return R"SQL(
REVOKE ALL ON SCHEMA morvel FROM PUBLIC;
REVOKE ALL ON ALL TABLES IN SCHEMA morvel FROM PUBLIC;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA morvel FROM PUBLIC;
)SQL";
}

const char* PostgresSchema::strangers()
{
    // Read from the catalog alone: nothing of the schema runs before its owners are known.
    return R"SQL(
WITH me AS (SELECT oid FROM pg_roles WHERE rolname = current_user),
ns AS (SELECT oid, nspowner, nspacl FROM pg_namespace WHERE nspname = 'morvel'),
keeper AS (SELECT oid, rolcanlogin FROM pg_roles WHERE rolname = $1),
-- Who acts as the owner role besides this user (from version 16 on, the administrator who made it
-- may grant it without acting as it).
stand_ins AS (SELECT m.member FROM pg_auth_members m, keeper k WHERE m.roleid = k.oid
              AND m.member NOT IN (SELECT oid FROM me)
              AND (pg_has_role(m.member, k.oid, 'USAGE')
                   OR pg_has_role(m.member, k.oid, CASE WHEN current_setting('server_version_num')::int >= 160000
                                                        THEN 'SET' ELSE 'MEMBER' END))),
trusted AS (SELECT oid FROM me
            UNION ALL
            SELECT oid FROM keeper WHERE NOT rolcanlogin AND NOT EXISTS (SELECT 1 FROM stand_ins)
            UNION ALL
            SELECT nspowner FROM ns WHERE $2),
found (rank, kind, what, owner) AS (
    SELECT 0, 'login', 'belongs to the role ' || $1 || ', which can log in', k.oid FROM keeper k, ns
        WHERE k.rolcanlogin AND ns.nspowner = k.oid
    UNION ALL
    SELECT 0, 'stand-in', 'belongs to the role ' || $1 || ', which another user can act as', s.member
        FROM stand_ins s, keeper k, ns WHERE ns.nspowner = k.oid
    UNION ALL
    SELECT 1, 'schema', 'belongs to another user', nspowner FROM ns
        WHERE nspowner NOT IN (SELECT oid FROM keeper)
    UNION ALL
    SELECT 2, 'object', 'holds the ' || CASE c.relkind WHEN 'r' THEN 'table' WHEN 'i' THEN 'index' WHEN 'S' THEN 'sequence'
                                                       WHEN 'v' THEN 'view' ELSE 'relation' END
                         || ' ' || c.oid::regclass::text, c.relowner
        FROM pg_class c, ns WHERE c.relnamespace = ns.oid
    UNION ALL
    SELECT 2, 'object', 'holds the function ' || p.oid::regprocedure::text, p.proowner FROM pg_proc p, ns
        WHERE p.pronamespace = ns.oid
    UNION ALL
    SELECT 2, 'object', 'holds the type ' || t.oid::regtype::text, t.typowner FROM pg_type t, ns
        WHERE t.typnamespace = ns.oid
    UNION ALL
    SELECT 2, 'object', 'holds the operator ' || o.oid::regoperator::text, o.oprowner FROM pg_operator o, ns
        WHERE o.oprnamespace = ns.oid
    UNION ALL
    SELECT 2, 'object', 'holds the operator class ' || c.opcname, c.opcowner FROM pg_opclass c, ns
        WHERE c.opcnamespace = ns.oid
    UNION ALL
    SELECT 2, 'object', 'holds the operator family ' || f.opfname, f.opfowner FROM pg_opfamily f, ns
        WHERE f.opfnamespace = ns.oid
    UNION ALL
    SELECT 2, 'object', 'holds the collation ' || c.collname, c.collowner FROM pg_collation c, ns
        WHERE c.collnamespace = ns.oid
    UNION ALL
    SELECT 2, 'object', 'holds the conversion ' || c.conname, c.conowner FROM pg_conversion c, ns
        WHERE c.connamespace = ns.oid
    UNION ALL
    SELECT 2, 'object', 'holds the text search configuration ' || c.cfgname, c.cfgowner FROM pg_ts_config c, ns
        WHERE c.cfgnamespace = ns.oid
    UNION ALL
    SELECT 2, 'object', 'holds the text search dictionary ' || d.dictname, d.dictowner FROM pg_ts_dict d, ns
        WHERE d.dictnamespace = ns.oid
    UNION ALL
    SELECT 2, 'object', 'holds the statistics ' || s.stxname, s.stxowner FROM pg_statistic_ext s, ns
        WHERE s.stxnamespace = ns.oid
    UNION ALL
    SELECT 3, 'trigger', 'fires ' || p.oid::regprocedure::text || ', which another user owns, on '
                         || c.oid::regclass::text, p.proowner
        FROM pg_trigger g JOIN pg_class c ON c.oid = g.tgrelid JOIN pg_proc p ON p.oid = g.tgfoid, ns
        WHERE c.relnamespace = ns.oid AND NOT g.tgisinternal AND p.pronamespace <> 'pg_catalog'::regnamespace
    UNION ALL
    SELECT 4, 'create', 'lets another user add to it', a.grantee FROM ns, aclexplode(ns.nspacl) a
        WHERE a.privilege_type = 'CREATE')
SELECT kind, what || CASE kind WHEN 'object' THEN ', which another user owns' ELSE '' END,
       CASE WHEN owner = 0 THEN 'PUBLIC' ELSE owner::regrole::text END FROM found
    WHERE kind IN ('login', 'stand-in') OR owner NOT IN (SELECT oid FROM trusted)
    ORDER BY rank, what
)SQL";
}

// Compares the catalog with fixed lists of what the steps make. Something extra is reported,
// something missing is not, so schemas of both versions pass: tags exists only after the first
// step, users only from the second on. A step that adds a table, index or function, or changes a
// function's arguments, has to extend these lists, or Morvel's own objects would be reported.
// Functions and triggers are matched by signature or name and not by content, which adopt() writes
// anew.
const char* PostgresSchema::unknownObjects()
{
    // Text cast from regprocedure and regclass names the schema only when it is not on the search
    // path, so this needs morvel off the path: otherwise charge() would not equal
    // 'morvel.charge()' and would be listed. Each table brings a row type and an array type of it;
    // the first has typrelid set, the second points to the first through typelem, and both are
    // left out. The last branch joins pg_depend to itself, because a default that calls a function
    // has one entry for the function and another for its table.
    return R"SQL(
WITH ns AS (SELECT oid FROM pg_namespace WHERE nspname = 'morvel'),
tables AS (SELECT c.oid, c.relowner FROM pg_class c, ns WHERE c.relnamespace = ns.oid AND c.relkind = 'r')
SELECT what, owner::regrole::text FROM (
    SELECT 'holds the relation ' || c.oid::regclass::text AS what, c.relowner AS owner FROM pg_class c, ns
        WHERE c.relnamespace = ns.oid AND (c.relkind::text, c.relname::text) NOT IN (
            ('r', 'schema_info'), ('r', 'zones'), ('r', 'records'), ('r', 'files'), ('r', 'quotas'), ('r', 'users'),
            ('S', 'tags'), ('i', 'zones_pkey'), ('i', 'records_pkey'), ('i', 'records_feed'), ('i', 'files_pkey'),
            ('i', 'quotas_pkey'), ('i', 'users_pkey'))
    UNION ALL
    SELECT 'holds the function ' || p.oid::regprocedure::text, p.proowner FROM pg_proc p, ns
        WHERE p.pronamespace = ns.oid AND p.oid::regprocedure::text NOT IN (
            'morvel.charge()', 'morvel.bump_zone(text)', 'morvel.channel()', 'morvel.next_tag(bigint)',
            'morvel.save_record(text,text,text,bytea,bigint,bigint,integer,bytea)')
    UNION ALL
    SELECT 'holds the type ' || t.oid::regtype::text, t.typowner FROM pg_type t, ns
        WHERE t.typnamespace = ns.oid AND t.typrelid = 0
        AND NOT EXISTS (SELECT 1 FROM pg_type e WHERE e.oid = t.typelem AND e.typrelid <> 0)
    UNION ALL
    SELECT 'holds the operator ' || o.oid::regoperator::text, o.oprowner FROM pg_operator o, ns
        WHERE o.oprnamespace = ns.oid
    UNION ALL
    SELECT 'runs the trigger ' || g.tgname || ' on ' || t.oid::regclass::text, t.relowner
        FROM pg_trigger g JOIN tables t ON t.oid = g.tgrelid
        WHERE NOT g.tgisinternal AND NOT (g.tgname = 'charge' AND t.oid::regclass::text IN ('morvel.records', 'morvel.files'))
    UNION ALL
    SELECT 'holds the policy ' || p.polname || ' on ' || t.oid::regclass::text, t.relowner
        FROM pg_policy p JOIN tables t ON t.oid = p.polrelid WHERE p.polname <> 'own_rows'
    UNION ALL
    SELECT 'holds the rule ' || r.rulename || ' on ' || t.oid::regclass::text, t.relowner
        FROM pg_rewrite r JOIN tables t ON t.oid = r.ev_class
    UNION ALL
    SELECT 'keeps ' || t.oid::regclass::text || '.' || a.attname || ' as ' || y.oid::regtype::text, t.relowner
        FROM pg_attribute a JOIN tables t ON t.oid = a.attrelid JOIN pg_type y ON y.oid = a.atttypid
        WHERE a.attnum > 0 AND NOT a.attisdropped AND y.typnamespace <> 'pg_catalog'::regnamespace
    UNION ALL
    -- Defaults, checks and policies call nothing but the system's functions.
    SELECT 'calls ' || p.oid::regprocedure::text || ' from ' || t.oid::regclass::text, p.proowner
        FROM pg_depend d JOIN pg_proc p ON d.refclassid = 'pg_proc'::regclass AND d.refobjid = p.oid
        JOIN pg_depend o ON o.classid = d.classid AND o.objid = d.objid AND o.refclassid = 'pg_class'::regclass
        JOIN tables t ON t.oid = o.refobjid
        WHERE d.classid IN ('pg_attrdef'::regclass, 'pg_constraint'::regclass, 'pg_policy'::regclass)
        AND p.pronamespace <> 'pg_catalog'::regnamespace) unknown
ORDER BY what
)SQL";
}

// Built on the first call and returned by reference from then on. It makes no tables, so records
// and files must exist or creating the triggers fails. It has to run before sharedGrants(),
// because its last loop would take those grants away again.
const std::string& PostgresSchema::adopt()
{
    static const std::string sql = joined({charge, channel, nextTag, bumpZone, saveRecord, R"SQL(
DROP TRIGGER IF EXISTS charge ON morvel.records;
DROP TRIGGER IF EXISTS charge ON morvel.files;
CREATE TRIGGER charge AFTER INSERT OR UPDATE OR DELETE ON morvel.records
    FOR EACH ROW EXECUTE FUNCTION morvel.charge();
CREATE TRIGGER charge AFTER INSERT OR UPDATE OR DELETE ON morvel.files
    FOR EACH ROW EXECUTE FUNCTION morvel.charge();
DO $$
DECLARE
    item record;
BEGIN
    FOR item IN SELECT c.oid::regclass AS name, c.relname = 'quotas' AS readonly FROM pg_class c
                WHERE c.relnamespace = 'morvel'::regnamespace
                AND c.relname IN ('zones', 'records', 'files', 'users', 'quotas') LOOP
        EXECUTE format('DROP POLICY IF EXISTS own_rows ON %s', item.name);
        EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', item.name);
        IF item.readonly THEN
            EXECUTE format('CREATE POLICY own_rows ON %s USING (owner = current_user)', item.name);
        ELSE
            EXECUTE format('ALTER TABLE %s FORCE ROW LEVEL SECURITY', item.name);
            EXECUTE format('CREATE POLICY own_rows ON %s USING (owner = current_user) '
                           'WITH CHECK (owner = current_user)', item.name);
        END IF;
    END LOOP;
    -- No grant of the old owner's stays: sharedGrants() gives what every user needs.
    FOR item IN SELECT 'SCHEMA morvel' AS name, a.grantee FROM pg_namespace n, aclexplode(n.nspacl) a
                    WHERE n.nspname = 'morvel' AND a.grantee <> n.nspowner
                UNION
                SELECT 'TABLE ' || c.oid::regclass::text, a.grantee FROM pg_class c, aclexplode(c.relacl) a
                    WHERE c.relnamespace = 'morvel'::regnamespace AND a.grantee <> c.relowner
                UNION
                SELECT 'FUNCTION ' || p.oid::regprocedure::text, a.grantee FROM pg_proc p, aclexplode(p.proacl) a
                    WHERE p.pronamespace = 'morvel'::regnamespace AND a.grantee <> p.proowner LOOP
        EXECUTE format('REVOKE ALL ON %s FROM %s CASCADE', item.name,
                       CASE WHEN item.grantee = 0 THEN 'PUBLIC' ELSE item.grantee::regrole::text END);
    END LOOP;
END $$;
)SQL"});
    return sql;
}

// This is a single DO statement, so an error at one object leaves all ownership as it was. The
// schema goes first because PostgreSQL wants the new owner of a table or function to have CREATE
// on its schema, which morvel_owner has once the schema is its own. charge has to move together
// with quotas: it runs with its owner's rights, and PUBLIC may only read that table.
const char* PostgresSchema::handToOwnerRole()
{
    // The role's name is written out here and must stay equal to ownerRole. Indexes and row types
    // are not altered, since they follow their table. regprocedure gives each function with its
    // argument types, so overloads are told apart.
    return R"SQL(
DO $$
DECLARE
    item record;
BEGIN
    ALTER SCHEMA morvel OWNER TO morvel_owner;
    FOR item IN SELECT c.oid::regclass AS name, c.relkind FROM pg_class c
                WHERE c.relnamespace = 'morvel'::regnamespace AND c.relkind IN ('r', 'p', 'S') LOOP
        EXECUTE format('ALTER %s %s OWNER TO morvel_owner',
                       CASE item.relkind WHEN 'S' THEN 'SEQUENCE' ELSE 'TABLE' END, item.name);
    END LOOP;
    FOR item IN SELECT p.oid::regprocedure AS name FROM pg_proc p WHERE p.pronamespace = 'morvel'::regnamespace LOOP
        EXECUTE format('ALTER FUNCTION %s OWNER TO morvel_owner', item.name);
    END LOOP;
END $$;
)SQL";
}

}
