#include "platform/sync/PostgresSchema.h"

namespace morvel {

// Each step takes the schema from the version before it to its own; they run in one transaction
// under an advisory lock, so two clients never install at once, and under the role that owns the
// schema, which the installer makes first.
const std::vector<PostgresSchema::Step>& PostgresSchema::steps()
{
    static const std::vector<Step> all{
        {1, R"SQL(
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

-- Keeps each user's usage and refuses a write beyond the limit (SQLSTATE MV025). It runs as the
-- schema's owner, for the owner of the row, which row-level security has already checked.
CREATE FUNCTION morvel.charge() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, morvel AS $$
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
)SQL"},
        {2, R"SQL(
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

-- This user's channel, their row made on first use.
CREATE FUNCTION morvel.channel() RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
    token uuid;
BEGIN
    INSERT INTO morvel.users (owner) VALUES (current_user) ON CONFLICT DO NOTHING;
    SELECT u.channel INTO token FROM morvel.users u WHERE u.owner = current_user;
    RETURN 'morvel:' || token::text;
END $$;

-- The next change tag of this user, above the tag a save replaces.
CREATE FUNCTION morvel.next_tag(replacing bigint) RETURNS bigint
LANGUAGE plpgsql AS $$
DECLARE
    tag bigint;
BEGIN
    INSERT INTO morvel.users (owner) VALUES (current_user) ON CONFLICT DO NOTHING;
    UPDATE morvel.users SET last_tag = greatest(last_tag, replacing) + 1 WHERE owner = current_user
        RETURNING last_tag INTO tag;
    RETURN tag;
END $$;

CREATE OR REPLACE FUNCTION morvel.bump_zone(zone_name text) RETURNS bigint
LANGUAGE plpgsql AS $$
DECLARE
    next_seq bigint;
BEGIN
    UPDATE morvel.zones SET seq = seq + 1 WHERE owner = current_user AND name = zone_name RETURNING seq INTO next_seq;
    IF next_seq IS NOT NULL THEN
        PERFORM pg_notify(morvel.channel(), zone_name);
    END IF;
    RETURN next_seq;
END $$;

CREATE OR REPLACE FUNCTION morvel.save_record(zone_name text, record_name text, record_type text,
                                              record_payload bytea, expected_tag bigint, zone_seq bigint,
                                              file_change integer, file_data bytea,
                                              OUT code integer, OUT new_tag bigint, OUT server_type text,
                                              OUT server_payload bytea, OUT server_tag bigint,
                                              OUT server_has_file boolean)
LANGUAGE plpgsql AS $$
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

DROP SEQUENCE morvel.tags;
)SQL"},
    };
    return all;
}

const char* PostgresSchema::sharedGrants()
{
    return R"SQL(
GRANT USAGE ON SCHEMA morvel TO PUBLIC;
GRANT SELECT ON morvel.schema_info, morvel.quotas TO PUBLIC;
GRANT SELECT, INSERT, UPDATE, DELETE ON morvel.zones, morvel.records, morvel.files, morvel.users TO PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA morvel TO PUBLIC;
)SQL";
}

const char* PostgresSchema::soleUserGrants()
{
    return R"SQL(
REVOKE ALL ON SCHEMA morvel FROM PUBLIC;
REVOKE ALL ON ALL TABLES IN SCHEMA morvel FROM PUBLIC;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA morvel FROM PUBLIC;
)SQL";
}

const char* PostgresSchema::handToOwnerRole()
{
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
