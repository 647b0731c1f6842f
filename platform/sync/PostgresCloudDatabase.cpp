/*
 * Keeps a user's sync records in a PostgreSQL database through libpq, with one connection for
 * statements and a second for notifications. Both open on first use in connect(); ready() adds the
 * schema check that work on zones and records needs. failed() turns a failed statement into an
 * error and leaves the connection out of its transaction or dropped. fetchChanges() listens before
 * it takes its snapshot, and waitForChanges() polls the listener together with an event descriptor
 * that interrupt() writes to. Settings, connections and the schema flag stay until reset().
 */
#include "platform/sync/PostgresCloudDatabase.h"

#include "platform/sync/PostgresSchema.h"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace morvel {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* schemaWord = "Morvel's schema";

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// An empty file gives an empty vector; no value means that it could not be opened.
std::optional<Bytes> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool writeFile(const std::string& path, const char* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// SQLSTATE classes that a retry may cure: the connection, the server starting or stopping,
// resources, and serialisation conflicts.
bool isTransientState(const std::string& state)
{
    // A prefix takes in a whole group: 08001 and 08006 both match "08". Of class 57 only the 57P
    // codes count, so a cancelled statement, 57014, is not retried.
    return startsWith(state, "08") || startsWith(state, "57P") || startsWith(state, "53") || state == "40001"
           || state == "40P01";
}

// The server lacks the tables or functions, or this user may not use them.
bool isSchemaState(const std::string& state)
{
    return state == "42P01" || state == "42883" || state == "3F000" || state == "42501";
}

// Words of libpq's and the server's messages that turn a login away until the settings change.
constexpr const char* refusals[] = {"authentication", "certificate", "does not exist",       "channel binding",
                                    "password",       "pg_hba.conf", "does not support SSL", "permission denied"};

// libpq's messages may run over several lines and end in a line break; null gives an empty string.
std::string firstLine(const char* message)
{
    std::string text = message ? message : "";
    if (const auto end = text.find('\n'); end != std::string::npos)
        text.resize(end);
    return text;
}

}

// One statement with its parameters; results come back in binary form.
class PostgresCloudDatabase::Query {
public:
    // Only the pointer to the statement is kept, so its text must outlive run(). A statement built
    // in a string needs that string in a variable.
    Query(PGconn* connection, const char* sql) : connection_(connection), sql_(sql) {}
    ~Query() { PQclear(result_); }
    // The object owns its result, and a copy would clear it twice.
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Each call adds the next parameter, so the order of calls is the order of $1, $2 and on.
    // holders_ and formats_ grow together: 0 marks text, 1 binary, and -1 null.
    Query& text(std::string value)
    {
        holders_.push_back(std::move(value));
        formats_.push_back(0);
        return *this;
    }
    Query& integer(std::int64_t value) { return text(std::to_string(value)); }
    Query& bytes(const Bytes& value)
    {
        holders_.emplace_back(reinterpret_cast<const char*>(value.data()), value.size());
        formats_.push_back(1);
        return *this;
    }
    Query& null()
    {
        holders_.emplace_back();
        formats_.push_back(-1);
        return *this;
    }

    bool run()
    {
        // Pointers are taken only now, when no more parameters come: a growing vector moves its
        // strings, and short ones carry their characters with them, so earlier pointers would
        // dangle.
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        for (std::size_t i = 0; i < holders_.size(); ++i) {
            values.push_back(formats_[i] < 0 ? nullptr : holders_[i].data());
            // libpq uses the length for binary parameters only; a text one ends at its zero byte.
            lengths.push_back(static_cast<int>(holders_[i].size()));
            formats.push_back(formats_[i] < 0 ? 0 : formats_[i]);
        }
        PQclear(result_);
        // No parameter types are given, so the server infers them from the statement; that is why
        // integers can go as text. The last argument asks for binary results, which integerAt()
        // and booleanAt() count on.
        result_ = PQexecParams(connection_, sql_, static_cast<int>(values.size()), nullptr, values.data(),
                               lengths.data(), formats.data(), 1);
        const auto status = PQresultStatus(result_);
        return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
    }

    int rows() const { return PQntuples(result_); }
    bool isNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }
    std::string textAt(int row, int column) const
    {
        return std::string(PQgetvalue(result_, row, column),
                           static_cast<std::size_t>(PQgetlength(result_, row, column)));
    }
    Bytes bytesAt(int row, int column) const
    {
        const auto* data = reinterpret_cast<const std::uint8_t*>(PQgetvalue(result_, row, column));
        return Bytes(data, data + PQgetlength(result_, row, column));
    }
    // Binary integers come with the highest byte first. The bytes 00 00 01 02 give 258. Four bytes
    // FF give 4294967295, which the cast through 32 bits turns into -1. A null has length 0 and
    // gives 0.
    std::int64_t integerAt(int row, int column) const
    {
        const char* data = PQgetvalue(result_, row, column);
        std::uint64_t value = 0;
        const int length = PQgetlength(result_, row, column);
        for (int i = 0; i < length; ++i)
            value = (value << 8) | static_cast<unsigned char>(data[i]);
        if (length == 4)
            return static_cast<std::int32_t>(value);
        return static_cast<std::int64_t>(value);
    }
    // A binary boolean is a single byte, 0 or 1.
    bool booleanAt(int row, int column) const { return PQgetvalue(result_, row, column)[0] != 0; }
    const char* valueAt(int row, int column) const { return PQgetvalue(result_, row, column); }
    int lengthAt(int row, int column) const { return PQgetlength(result_, row, column); }

    // Empty when the server sent no error code, as when libpq itself failed; failed() takes that
    // as a sign of a broken connection.
    std::string state() const
    {
        const char* field = result_ ? PQresultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
        return field ? field : "";
    }
    std::string message() const
    {
        const char* field = result_ ? PQresultErrorField(result_, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        return field ? field : firstLine(PQerrorMessage(connection_));
    }

private:
    PGconn* connection_;
    const char* sql_;
    std::vector<std::string> holders_;
    std::vector<int> formats_;
    PGresult* result_ = nullptr;
};

std::vector<std::pair<std::string, std::string>>
PostgresCloudDatabase::connectionKeywords(const PostgresSettings& settings)
{
    // An unreachable host is given up after 10 seconds. Keepalives start after 30 quiet seconds,
    // which matters to the listener, since it may sit idle for long.
    std::vector<std::pair<std::string, std::string>> keywords{
        {"host", settings.host},     {"dbname", settings.database},
        {"user", settings.user},     {"application_name", "morvel"},
        {"client_encoding", "UTF8"}, {"connect_timeout", "10"},
        {"keepalives", "1"},         {"keepalives_idle", "30"},
    };
    // An empty port or password is left out, so libpq's own defaults apply, such as the user's
    // password file.
    if (!settings.port.empty())
        keywords.emplace_back("port", settings.port);
    if (!settings.password.empty())
        keywords.emplace_back("password", settings.password);
    // Channel binding needs TLS, so it can be required only in the other branch.
    if (settings.isLocal()) {
        keywords.emplace_back("sslmode", "disable");
    } else {
        // The server's certificate must name the host, and the password goes only through SCRAM bound
        // to that TLS channel. Without a root of the user's own, the system's trusted roots serve.
        keywords.emplace_back("sslmode", "verify-full");
        keywords.emplace_back("channel_binding", "require");
        const char* home = std::getenv("HOME");
        // libpq looks for this file by itself when no root is named, and verify-full fails without
        // a root.
        if (!home || !std::filesystem::exists(std::filesystem::path(home) / ".postgresql/root.crt"))
            keywords.emplace_back("sslrootcert", "/etc/ssl/certs/ca-certificates.crt");
    }
    return keywords;
}

// libpq wants PQfinish even for a connection that failed to open; through this deleter, each reset
// of the pointer does it.
void PostgresCloudDatabase::Closer::operator()(PGconn* connection) const { PQfinish(connection); }

// The event descriptor doesn't block, so reading it when its counter is 0 returns at once.
PostgresCloudDatabase::PostgresCloudDatabase(SettingsSource source)
    : source_(std::move(source))
    , wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

PostgresCloudDatabase::~PostgresCloudDatabase()
{
    if (wake_ >= 0)
        ::close(wake_);
}

// Serves both the statement connection and the listener. An open one is reused, a bad one dropped
// and opened again. PQstatus only tells the last known state without asking the server, so a lost
// server shows at the next statement.
std::optional<CloudError> PostgresCloudDatabase::connect(Connection& connection)
{
    if (connection && PQstatus(connection.get()) == CONNECTION_OK)
        return std::nullopt;
    connection.reset();
    // The source is asked once and its answer kept for both connections until reset().
    if (!settings_)
        settings_ = source_();
    if (!settings_)
        return CloudError{"no sync server is set up", false};
    const auto keywords = connectionKeywords(*settings_);
    // The two lists point into keywords, which must live until the connection call returns. A null
    // ends each list.
    std::vector<const char*> names, values;
    for (const auto& [name, value] : keywords) {
        names.push_back(name.c_str());
        values.push_back(value.c_str());
    }
    names.push_back(nullptr);
    values.push_back(nullptr);
    connection.reset(PQconnectdbParams(names.data(), values.data(), 0));
    if (connection && PQstatus(connection.get()) == CONNECTION_OK) {
        // Only the system's own names are found unqualified: no schema of another user's, and no
        // temporary one, stands in for an operator or function our statements use.
        Query path(connection.get(), "SET search_path = pg_catalog, pg_temp");
        if (path.run())
            return std::nullopt;
        // Copied before the reset, because message() may read from the connection that the reset
        // closes.
        const std::string message = path.message();
        connection.reset();
        return CloudError{message, true};
    }
    const std::string message = connection ? firstLine(PQerrorMessage(connection.get())) : "out of memory";
    connection.reset();
    // A refused password or certificate stays refused until the settings change.
    const bool refused = std::any_of(std::begin(refusals), std::end(refusals),
                                     [&message](const char* word) { return message.find(word) != std::string::npos; });
    // "password authentication failed" holds a refusing word and isn't retried; "Connection
    // refused" holds none and is.
    return CloudError{message, !refused};
}

// The schema is checked at the first use and then taken as ready until failed() or reset() clears
// the flag. If the check fails the flag stays false, so the next call checks again and finds what
// an administrator has changed meanwhile.
std::optional<CloudError> PostgresCloudDatabase::ready()
{
    if (auto error = connect(connection_))
        return error;
    if (!schemaReady_) {
        if (auto error = prepareSchema())
            return error;
        schemaReady_ = true;
    }
    return std::nullopt;
}

// Does its work in one transaction: read the facts, refuse the cases that must not go on, then
// create the schema, take it over or bring it up to date, and stamp the version last. PostgreSQL
// undoes definitions and grants on rollback too, so a failure part of the way leaves the server as
// it was. The advisory lock belongs to the transaction and goes with it.
std::optional<CloudError> PostgresCloudDatabase::prepareSchema()
{
    PGconn* connection = connection_.get();
    // Ends the transaction, which also frees the lock for others, and marks the error as one that
    // a retry won't cure.
    const auto refuse = [connection](const std::string& why) {
        Query(connection, "ROLLBACK").run();
        std::string text = schemaWord;
        text.append(" on the server ").append(why);
        return CloudError{std::move(text), false};
    };
    // PQexec, unlike the call in Query, takes several statements in one text. It stops at the
    // first that fails, and its result is the one judged.
    const auto run = [connection](const char* sql) -> std::optional<std::string> {
        PGresult* result = PQexec(connection, sql);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        const char* field = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        // Copied before PQclear, since the field points into the result.
        std::string message = field ? field : firstLine(PQerrorMessage(connection));
        PQclear(result);
        return ok ? std::nullopt : std::optional<std::string>(std::move(message));
    };
    // For a step that run() reports as failed. The connection's state decides: if it is lost, a
    // retry may help; if it still stands, the server turned the step down.
    const auto failedStep = [this, connection](const std::string& message) {
        Query(connection, "ROLLBACK").run();
        if (PQstatus(connection) != CONNECTION_OK) {
            connection_.reset();
            return CloudError{message, true};
        }
        return CloudError{std::string(schemaWord) + " isn't installed on the server: " + message, false};
    };

    Query begin(connection, "BEGIN");
    if (!begin.run())
        return failed(begin);
    // One installer at a time; the others wait here and then find the schema in place.
    Query lock(connection, "SELECT pg_advisory_xact_lock(7140925631)");
    if (!lock.run())
        return failed(lock);
    // One row for the current role. The left joins keep that row when the schema or the owner role
    // doesn't exist yet, and coalesce turns the nulls this brings into false or an empty name,
    // because booleanAt() cannot tell a null.
    Query facts(connection, "SELECT n.oid IS NOT NULL, coalesce(n.nspowner::regrole::text, ''), "
                            "coalesce(has_schema_privilege(n.oid, 'USAGE'), false), r.rolsuper OR r.rolcreaterole, "
                            "o.oid IS NOT NULL, r.rolsuper OR coalesce(pg_has_role(o.oid, 'MEMBER'), false), "
                            "coalesce(n.nspowner = r.oid, false), coalesce(n.nspowner = o.oid, false), "
                            "coalesce(pg_has_role(n.nspowner, 'USAGE'), false) "
                            "FROM pg_roles r LEFT JOIN pg_namespace n ON n.nspname = 'morvel' "
                            "LEFT JOIN pg_roles o ON o.rolname = $1 WHERE r.rolname = current_user");
    facts.text(PostgresSchema::ownerRole);
    if (!facts.run() || facts.rows() != 1)
        return failed(facts);
    const bool exists = facts.booleanAt(0, 0);
    const std::string owner = facts.textAt(0, 1);  // quoted as an identifier where it needs it
    const bool usable = facts.booleanAt(0, 2);
    const bool managesRoles = facts.booleanAt(0, 3);
    const bool ownerRoleExists = facts.booleanAt(0, 4);
    const bool actsAsOwnerRole = facts.booleanAt(0, 5);
    const bool ownedHere = facts.booleanAt(0, 6);
    const bool ownedByOwnerRole = facts.booleanAt(0, 7);
    // USAGE asks whether the schema owner's rights already apply without a change of role. If they
    // do, the handover below need not borrow them.
    const bool actsAsSchemaOwner = facts.booleanAt(0, 8);
    const std::string sharedAlone = "): this database serves that user alone, unless an administrator shares it";
    // Checked before anything in the schema is read, which would fail without the right to use it.
    if (exists && !usable)
        return refuse("belongs to another user (" + owner + sharedAlone);

    // Shared when this role may manage the owner role (or already acts as it); else this user's own.
    const bool shared = managesRoles || actsAsOwnerRole;
    // An administrator takes over a schema of one other user; no one else uses what another user owns.
    const bool takingOver = exists && shared && !ownedByOwnerRole && !ownedHere;
    // Stays 0 when there is no schema, so each step with a version above 0 runs.
    int current = 0;
    if (exists) {
        // Whatever another role owns in the schema, or makes it run, would run as this user.
        Query strangers(connection, PostgresSchema::strangers());
        // The second parameter tells the query whether a takeover is under way.
        strangers.text(PostgresSchema::ownerRole).text(takingOver ? "true" : "false");
        if (!strangers.run())
            return failed(strangers);
        // A row holds a kind, words for the object and the role concerned. One is enough to
        // refuse, so only the first is reported.
        if (strangers.rows() > 0) {
            const std::string kind = strangers.textAt(0, 0);
            const std::string whose = strangers.textAt(0, 2);
            if (kind == "schema")
                return refuse("belongs to another user (" + whose + sharedAlone);
            return refuse(strangers.textAt(0, 1) + " (" + whose
                          + "): what another user controls there would run as you, so sync waits until an "
                            "administrator mends it");
        }
        // Asked only before a takeover, and before the handover changes a single owner.
        if (takingOver) {
            Query unknown(connection, PostgresSchema::unknownObjects());
            if (!unknown.run())
                return failed(unknown);
            if (unknown.rows() > 0)
                return refuse("belongs to another user (" + owner + ") and " + unknown.textAt(0, 0)
                              + ", which Morvel never makes: an administrator must remove it before Morvel takes "
                                "the schema over");
        }
        Query read(connection, "SELECT version FROM morvel.schema_info");
        if (!read.run())
            return failed(read);
        // Without exactly one version row the schema counts as version 0.
        current = read.rows() == 1 ? static_cast<int>(read.integerAt(0, 0)) : 0;
    }
    if (current > PostgresSchema::version())
        return refuse("is newer than this Morvel knows");
    // The usual way out, with nothing to change. A takeover goes on even at the right version,
    // because owners and grants still have to change.
    if (current == PostgresSchema::version() && !takingOver) {
        Query commit(connection, "COMMIT");
        return commit.run() ? std::nullopt : std::optional<CloudError>(failed(commit));
    }

    // From here on the schema is missing, out of date or about to be taken over. Without shared
    // there is no takeover, so an existing one is out of date.
    if (exists && ownedByOwnerRole && !shared)
        return refuse("is older than this Morvel, and only an administrator can bring it up to date");
    if (exists && !shared && !ownedHere)
        return refuse("is older than this Morvel, and only its owner (" + owner
                      + ") or an administrator can bring it up to date");
    // What is left here is an out-of-date schema that this user owns, the earlier refusals having
    // taken the other cases.
    if (exists && !shared) {
        // A schema of one user stays so only when no one else keeps data in it.
        if (auto error = run("ALTER TABLE morvel.zones NO FORCE ROW LEVEL SECURITY"))
            return failedStep(*error);
        // With FORCE lifted, row security no longer binds the table's owner, so other users' rows
        // cannot be hidden from the count. A refusal rolls back, which puts FORCE in place again;
        // otherwise it is set again just below. Nobody else sees the table without it, because
        // ALTER TABLE holds its lock until the transaction ends.
        Query others(connection, "SELECT count(*) FROM morvel.zones WHERE owner <> current_user");
        if (!others.run())
            return failed(others);
        if (others.integerAt(0, 0) > 0)
            return refuse("is used by several users and belongs to one of them (" + owner
                          + "); an administrator must hand it to the role " + PostgresSchema::ownerRole
                          + " by connecting once as a role that may create roles");
        if (auto error = run("ALTER TABLE morvel.zones FORCE ROW LEVEL SECURITY"))
            return failedStep(*error);
    }

    // Remembers a membership granted below, so that only that one is revoked at the end and one
    // that was there before stays.
    bool grantedHere = false;
    // Wider than takingOver: an out-of-date schema that the administrator owns personally moves to
    // the owner role as well.
    const bool handedOver = shared && exists && !ownedByOwnerRole;
    if (shared) {
        const std::string role = PostgresSchema::ownerRole;
        if (!ownerRoleExists)
            if (auto error = run(("CREATE ROLE " + role + " NOLOGIN").c_str()))
                return failedStep(*error);
        // Needed to create a schema for the role and to switch to it. A superuser may do both
        // without membership and counts as acting for the role even before it exists.
        if (!actsAsOwnerRole) {
            if (auto error = run(("GRANT " + role + " TO CURRENT_USER").c_str()))
                return failedStep(*error);
            grantedHere = true;
        }
        if (!exists) {
            if (auto error = run(("CREATE SCHEMA morvel AUTHORIZATION " + role).c_str()))
                return failedStep(*error);
        } else if (handedOver) {
            // Handed over by its old owner, whose rights an administrator takes for the moment.
            const bool borrowed = !actsAsSchemaOwner;
            // Membership in the old owner's role is taken for the handover alone and given back
            // before the steps run. The owner's name comes already quoted from the server, so it
            // is pasted as it stands.
            if (borrowed)
                if (auto error = run(("GRANT " + owner + " TO CURRENT_USER").c_str()))
                    return failedStep(*error);
            if (auto error = run(PostgresSchema::handToOwnerRole()))
                return failedStep(*error);
            if (borrowed)
                if (auto error = run(("REVOKE " + owner + " FROM CURRENT_USER").c_str()))
                    return failedStep(*error);
        }
        // What the steps create now belongs to the owner role, not to the administrator. LOCAL
        // ends the switch with the transaction, even when a step fails.
        if (auto error = run(("SET LOCAL ROLE " + role).c_str()))
            return failedStep(*error);
    } else if (!exists) {
        if (auto error = run("CREATE SCHEMA morvel"))
            return failedStep(*error);
    }
    // Only steps newer than the schema run: at version 1, with steps 1, 2 and 3, the second and
    // third do.
    for (const auto& step : PostgresSchema::steps()) {
        if (step.version <= current)
            continue;
        if (auto error = run(step.sql))
            return failedStep(*error);
    }
    // Nothing the old owner wrote runs from here on.
    if (handedOver)
        if (auto error = run(PostgresSchema::adopt().c_str()))
            return failedStep(*error);
    if (auto error = run(shared ? PostgresSchema::sharedGrants() : PostgresSchema::soleUserGrants()))
        return failedStep(*error);
    // An UPDATE of an empty table would succeed and store nothing, so the steps must leave a row
    // in schema_info.
    Query stamp(connection, "UPDATE morvel.schema_info SET version = $1");
    stamp.integer(PostgresSchema::version());
    if (!stamp.run())
        return failed(stamp);
    if (shared) {
        // Back to the installer before the REVOKE, whose CURRENT_USER would otherwise mean the
        // owner role.
        if (auto error = run("RESET ROLE"))
            return failedStep(*error);
        // The installer keeps no way to act as the owner.
        if (grantedHere)
            if (auto error = run((std::string("REVOKE ") + PostgresSchema::ownerRole + " FROM CURRENT_USER").c_str()))
                return failedStep(*error);
    }
    // Until this succeeds no other connection sees any of the work, and ready() doesn't set its
    // flag.
    Query commit(connection, "COMMIT");
    if (!commit.run())
        return failed(commit);
    return std::nullopt;
}

// For statements on connection_ only; listen() handles the listener's failures itself. Code and
// message are copied first, because the rollback or reset below changes or closes the connection
// they may come from. Afterwards the connection is either gone or outside a transaction, so the
// next statement can start afresh.
CloudError PostgresCloudDatabase::failed(const Query& query)
{
    const std::string state = query.state();
    std::string message = query.message();
    // No SQLSTATE: the error came from libpq itself, the connection is in doubt.
    if (!connection_ || PQstatus(connection_.get()) != CONNECTION_OK || state.empty()) {
        connection_.reset();
        schemaReady_ = false;
        return CloudError{message, true};
    }
    // Outside a transaction this only draws a warning from the server, so single statements can
    // come here too.
    Query(connection_.get(), "ROLLBACK").run();
    if (isSchemaState(state)) {
        // Makes the next ready() look at the schema again instead of trusting the earlier check.
        schemaReady_ = false;
        return CloudError{std::string(schemaWord) + " isn't ready on the server: " + message, false};
    }
    // 40001, a serialisation conflict, is worth a retry; 23505, a duplicate key, is not.
    return CloudError{message, isTransientState(state)};
}

// Needs only the settings and opens no connection; empty when none are set up.
std::string PostgresCloudDatabase::accountIdentity()
{
    if (!settings_)
        settings_ = source_();
    return settings_ ? settings_->identity() : std::string();
}

// Tries the connection but not the schema. A passing failure is reported as a status, a lasting
// one as an error with its reason.
CloudResult<CloudAccountStatus> PostgresCloudDatabase::accountStatus()
{
    if (!settings_)
        settings_ = source_();
    if (!settings_)
        return CloudAccountStatus::noAccount;
    if (auto error = connect(connection_)) {
        if (error->transient)
            return CloudAccountStatus::temporarilyUnavailable;
        return *error;
    }
    return CloudAccountStatus::available;
}

CloudResult<Instant> PostgresCloudDatabase::serverTime()
{
    if (auto error = connect(connection_))
        return *error;
    // clock_timestamp() is the time at the call, where now() would give the start of the
    // transaction.
    Query query(connection_.get(), "SELECT extract(epoch FROM clock_timestamp())::float8");
    if (!query.run() || query.rows() != 1)
        return failed(query);
    double seconds = 0;
    // A binary float8 is eight bytes, highest first. integerAt() puts them into the machine's
    // order, and memcpy reads the same bits as a double: 3FF0000000000000 becomes 1.0.
    const std::uint64_t bits = static_cast<std::uint64_t>(query.integerAt(0, 0));
    std::memcpy(&seconds, &bits, sizeof seconds);
    return instantFromUnixSeconds(seconds);
}

CloudResult<std::monostate> PostgresCloudDatabase::saveZone(const std::string& zone)
{
    if (auto error = ready())
        return *error;
    // A zone that already exists is left untouched, so saving it again does no harm to its counter
    // or its records.
    Query save(connection_.get(), "INSERT INTO morvel.zones (name) VALUES ($1) ON CONFLICT DO NOTHING");
    save.text(zone);
    if (!save.run())
        return failed(save);
    return std::monostate{};
}

CloudResult<std::monostate> PostgresCloudDatabase::deleteZone(const std::string& zone)
{
    if (auto error = ready())
        return *error;
    // Deletion and notice are one statement: the notice goes out only for a row that was really
    // deleted, and only when the deletion is committed. An absent zone is a success without a
    // notice.
    Query remove(connection_.get(),
                 "WITH gone AS (DELETE FROM morvel.zones WHERE owner = current_user AND name = $1 RETURNING name) "
                 "SELECT pg_notify(morvel.channel(), name) FROM gone");
    remove.text(zone);
    if (!remove.run())
        return failed(remove);
    return std::monostate{};
}

// Saves and deletions share one transaction. A record that is refused goes into the results while
// the others are still committed; a statement that fails undoes them all and returns one error in
// place of the results.
CloudResult<CloudSaveResults> PostgresCloudDatabase::modifyRecords(const std::string& zone,
                                                                   const std::vector<CloudRecord>& saves,
                                                                   const std::vector<std::string>& deletions)
{
    if (auto error = ready()) {
        if (error->transient)
            return *error;
        // The schema is missing or refused: every save fails with the reason.
        CloudSaveResults results;
        for (const auto& save : saves)
            results.failed.push_back({save, CloudErrorCode::other, error->description, std::nullopt});
        return results;
    }
    PGconn* connection = connection_.get();
    Query begin(connection, "BEGIN");
    if (!begin.run())
        return failed(begin);
    Query bump(connection, "SELECT morvel.bump_zone($1)");
    bump.text(zone);
    if (!bump.run())
        return failed(bump);
    CloudSaveResults results;
    // A null instead of a number stands for a zone that isn't there, and each save is then
    // reported as failed for that reason.
    if (bump.isNull(0, 0)) {
        Query(connection, "ROLLBACK").run();
        for (const auto& save : saves)
            results.failed.push_back({save, CloudErrorCode::zoneNotFound, "the zone does not exist", std::nullopt});
        return results;
    }
    // All saves of one call share this number, so fetchChanges() needs the name as well to order
    // them.
    const std::int64_t sequence = bump.integerAt(0, 0);
    for (const auto& save : saves) {
        Query query(connection, "SELECT code, new_tag, server_type, server_payload, server_tag, server_has_file "
                                "FROM morvel.save_record($1, $2, $3, $4, $5, $6, $7, $8)");
        query.text(zone).text(save.name).text(save.type).bytes(save.payload).integer(save.tag).integer(sequence);
        std::optional<Bytes> file;
        if (save.fileChange == CloudRecord::FileChange::set) {
            // Read before the statement is sent: an unreadable file fails this record alone, and
            // the transaction goes on with the next.
            file = readFile(save.filePath);
            if (!file) {
                results.failed.push_back(
                    {save, CloudErrorCode::other, "the file to upload could not be read", std::nullopt});
                continue;
            }
        }
        // The seventh parameter: 0 keeps the server's file, 1 clears it, 2 sets it from the
        // eighth, which is null in the first two cases.
        query.integer(save.fileChange == CloudRecord::FileChange::keep    ? 0
                      : save.fileChange == CloudRecord::FileChange::clear ? 1
                                                                          : 2);
        if (file)
            query.bytes(*file);
        else
            query.null();
        if (!query.run())
            return failed(query);
        const int code = static_cast<int>(query.integerAt(0, 0));
        if (code == 0) {
            CloudRecord saved = save;
            saved.tag = query.integerAt(0, 1);
            saved.hasFile = save.fileChange == CloudRecord::FileChange::set;
            results.saved.push_back(std::move(saved));
            continue;
        }
        CloudSaveFailure failure{save, code, {}, std::nullopt};
        // The server's version goes back with the failure. Of its file only the presence is told,
        // not the contents.
        if (code == CloudErrorCode::serverRecordChanged) {
            failure.description = "the record changed on the server";
            CloudRecord copy;
            copy.name = save.name;
            copy.type = query.textAt(0, 2);
            copy.payload = query.bytesAt(0, 3);
            copy.tag = query.integerAt(0, 4);
            copy.hasFile = query.booleanAt(0, 5);
            failure.serverCopy = std::move(copy);
        } else {
            failure.description =
                code == CloudErrorCode::quotaExceeded ? "storage quota exceeded" : "the record is not on the server";
        }
        results.failed.push_back(std::move(failure));
    }
    // A name that isn't there deletes no row and is no error.
    for (const auto& name : deletions) {
        Query remove(connection, "DELETE FROM morvel.records WHERE owner = current_user AND zone = $1 AND name = $2");
        remove.text(zone).text(name);
        if (!remove.run())
            return failed(remove);
    }
    // What the results call saved is true only after this; if the commit fails they are dropped
    // and the error is returned alone.
    Query commit(connection, "COMMIT");
    if (!commit.run())
        return failed(commit);
    return results;
}

CloudResult<std::optional<CloudRecord>> PostgresCloudDatabase::fetchRecord(const std::string& zone,
                                                                           const std::string& name)
{
    if (auto error = ready())
        return *error;
    Query query(connection_.get(), "SELECT type, payload, tag, file_size IS NOT NULL FROM morvel.records "
                                   "WHERE owner = current_user AND zone = $1 AND name = $2");
    query.text(zone).text(name);
    if (!query.run())
        return failed(query);
    // No such record is an empty value, not an error. For one that is found, hasFile tells of a
    // file but its contents aren't fetched.
    if (query.rows() == 0)
        return std::optional<CloudRecord>();
    CloudRecord record;
    record.name = name;
    record.type = query.textAt(0, 0);
    record.payload = query.bytesAt(0, 1);
    record.tag = query.integerAt(0, 2);
    record.hasFile = query.booleanAt(0, 3);
    return std::optional<CloudRecord>(std::move(record));
}

CloudResult<std::vector<std::string>> PostgresCloudDatabase::recordNames(const std::string& zone)
{
    if (auto error = ready())
        return *error;
    // A zone that doesn't exist gives an empty list, the same as one without records.
    Query query(connection_.get(), "SELECT name FROM morvel.records WHERE owner = current_user AND zone = $1");
    query.text(zone);
    if (!query.run())
        return failed(query);
    std::vector<std::string> names;
    names.reserve(std::size_t(query.rows()));
    for (int row = 0; row < query.rows(); ++row)
        names.push_back(query.textAt(row, 0));
    return names;
}

// Gives one page of a zone's records in the order of sequence and name, with a token from which
// the next call goes on. Files are written to fileFolder as file-0, file-1 and so on by their row
// in the page, so a further page fetched into the same folder would overwrite them.
CloudResult<CloudChanges> PostgresCloudDatabase::fetchChanges(const std::string& zone,
                                                              const std::optional<CloudChangeToken>& since,
                                                              std::size_t limit, const std::string& fileFolder)
{
    if (auto error = ready())
        return *error;
    // Listening before the snapshot is taken: a change made after it is heard, one made before is in
    // it. (Listening only when waiting missed what came between the fetch and the wait.)
    [[maybe_unused]] const auto notListening = listen();
    // Taken only after listen(), which calls ready() itself and may have replaced the connection.
    // If listening failed the fetch goes on, and waitForChanges() tries again.
    PGconn* connection = connection_.get();
    // One snapshot for the zone's counter, the page and its files.
    Query begin(connection, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    if (!begin.run())
        return failed(begin);
    Query zoneQuery(connection,
                    "SELECT incarnation::text, seq FROM morvel.zones WHERE owner = current_user AND name = $1");
    zoneQuery.text(zone);
    if (!zoneQuery.run())
        return failed(zoneQuery);
    CloudChanges changes;
    // Another incarnation means that the zone was deleted and made anew under the same name, so
    // the old token's numbers say nothing about it. A caller without a token never knew the zone,
    // so nothing is reported as deleted.
    if (zoneQuery.rows() == 0 || (since && since->incarnation != zoneQuery.textAt(0, 0))) {
        Query(connection, "COMMIT").run();
        changes.zoneDeleted = since.has_value();
        return changes;
    }
    const std::string incarnation = zoneQuery.textAt(0, 0);
    const std::int64_t zoneSequence = zoneQuery.integerAt(0, 1);
    // Without a token the page starts after sequence 0 and an empty name.
    const CloudChangeToken from = since.value_or(CloudChangeToken{incarnation, 0, {}});

    Query page(connection, "SELECT name, type, payload, tag, seq, file_size IS NOT NULL FROM morvel.records "
                           "WHERE owner = current_user AND zone = $1 "
                           "AND (seq > $2 OR (seq = $2 AND $3 <> '' AND name > $3)) "
                           "ORDER BY seq, name LIMIT $4");
    // After the token 7 and "b", the record "c" of sequence 7 comes next, then sequence 8; "a" of
    // 7 was already given. With an empty name only sequences above 7 count. One row more than the
    // limit is asked for, to learn whether another page follows.
    page.text(zone).integer(from.sequence).text(from.afterName).integer(static_cast<std::int64_t>(limit) + 1);
    if (!page.run())
        return failed(page);
    const int rows = page.rows();
    // With a limit of 100, 101 rows mean more to come; the last one is left for the next page.
    changes.moreComing = static_cast<std::size_t>(rows) > limit;
    CloudChangeToken token = from;
    for (int row = 0; row < rows && static_cast<std::size_t>(row) < limit; ++row) {
        CloudRecord record;
        record.name = page.textAt(row, 0);
        record.type = page.textAt(row, 1);
        record.payload = page.bytesAt(row, 2);
        record.tag = page.integerAt(row, 3);
        record.hasFile = page.booleanAt(row, 5);
        // The token moves along with each record, so it ends at the last one delivered, not at the
        // extra row.
        token.sequence = page.integerAt(row, 4);
        token.afterName = record.name;
        if (record.hasFile) {
            // Each file is read by a query of its own, so only one at a time is held in memory;
            // the snapshot keeps it matched to its record.
            Query file(connection,
                       "SELECT data FROM morvel.files WHERE owner = current_user AND zone = $1 AND name = $2");
            file.text(zone).text(record.name);
            if (!file.run())
                return failed(file);
            if (file.rows() == 1) {
                // Named by position, never by the server's record name.
                record.filePath = fileFolder + "/file-" + std::to_string(row);
                if (!writeFile(record.filePath, file.valueAt(0, 0), static_cast<std::size_t>(file.lengthAt(0, 0)))) {
                    Query(connection, "ROLLBACK").run();
                    return CloudError{"a fetched file could not be written: " + std::string(std::strerror(errno)),
                                      true};
                }
            }
        }
        changes.modified.push_back(std::move(record));
    }
    Query commit(connection, "COMMIT");
    if (!commit.run())
        return failed(commit);
    // The last page jumps to the zone's counter. If the last record has 7 but a later call that
    // only deleted raised the counter to 9, the token becomes 9 and the next fetch asks for
    // sequences above 9.
    if (!changes.moreComing)
        token = CloudChangeToken{incarnation, std::max(zoneSequence, token.sequence), {}};
    changes.token = token;
    return changes;
}

// Opens the second connection and subscribes it to this user's channel. It has a connection of its
// own so that waiting for notices is kept apart from the transactions on the first.
std::optional<CloudError> PostgresCloudDatabase::listen()
{
    // LISTEN lasts as long as its connection, so an open listener is already subscribed. That
    // holds because each failure below drops the listener.
    if (listener_ && PQstatus(listener_.get()) == CONNECTION_OK)
        return std::nullopt;
    // The channel comes from the schema's function: only once the schema is known to be ours.
    if (auto error = ready())
        return error;
    if (auto error = connect(listener_))
        return error;
    // The channel's name is random and only this user can read it.
    Query channel(listener_.get(), "SELECT morvel.channel()");
    if (!channel.run() || channel.rows() != 1) {
        listener_.reset();
        return CloudError{"could not listen for changes", true};
    }
    const std::string name = channel.textAt(0, 0);
    // LISTEN takes no parameters, so the name has to be pasted into the statement as a quoted
    // identifier. libpq allocates the quoted text, and PQfreemem gives it back.
    char* quoted = PQescapeIdentifier(listener_.get(), name.c_str(), name.size());
    if (!quoted) {
        listener_.reset();
        return CloudError{"could not listen for changes", true};
    }
    const std::string sql = "LISTEN " + std::string(quoted);
    PQfreemem(quoted);
    Query listenQuery(listener_.get(), sql.c_str());
    if (!listenQuery.run()) {
        listener_.reset();
        return CloudError{"could not listen for changes", true};
    }
    return std::nullopt;
}

// True when another connection may have changed something; false after a timeout, an interrupt, a
// failed poll or notices of our own changes alone.
bool PostgresCloudDatabase::waitForChanges(double timeoutSeconds)
{
    const bool listening = !listen().has_value();
    // Without a listener only the wake descriptor is polled, so the call still waits out its time
    // and can be interrupted.
    pollfd fds[2] = {{wake_, POLLIN, 0}, {listening ? PQsocket(listener_.get()) : -1, POLLIN, 0}};
    // 2.5 seconds become 2500 milliseconds. The cap keeps long times within an int, and a negative
    // time becomes 0, because poll would take it as endless.
    const int timeout = timeoutSeconds <= 0 ? 0 : static_cast<int>(std::min(timeoutSeconds * 1000.0, 2.0e9));
    const int ready = ::poll(fds, listening ? 2 : 1, timeout);
    if (ready <= 0)
        return false;
    if (fds[0].revents & POLLIN) {
        // One read sets the counter back to 0, so several interrupts before it end only one wait.
        std::uint64_t count = 0;
        [[maybe_unused]] const auto n = ::read(wake_, &count, sizeof count);
    }
    bool changed = false;
    if (listening && fds[1].revents) {
        if (PQconsumeInput(listener_.get()) == 0) {
            listener_.reset();
            return true;  // something may have changed while the connection was lost
        }
        // Saves made on the first connection are announced to the listener as well; the server
        // process number tells them apart. Without a first connection it is 0, which no notice
        // carries, so each notice counts.
        const int own = connection_ ? PQbackendPID(connection_.get()) : 0;
        // Empties the whole queue, even after a foreign notice is found, so that none is left to
        // end a later wait.
        while (PGnotify* notice = PQnotifies(listener_.get())) {
            changed = changed || notice->be_pid != own;
            PQfreemem(notice);
        }
    }
    return changed;
}

// Touches only the event descriptor, so another thread can call it while waitForChanges() blocks.
// The counter keeps the call: made before the wait begins, it ends that wait at once.
void PostgresCloudDatabase::interrupt()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(wake_, &one, sizeof one);
}

// For changed settings: the next call asks the source again, connects anew and checks the schema.
// The event descriptor stays, so interrupt() goes on working.
void PostgresCloudDatabase::reset()
{
    connection_.reset();
    listener_.reset();
    settings_.reset();
    schemaReady_ = false;
}

}
