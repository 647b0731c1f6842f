#pragma once
#include "platform/CloudDatabase.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

typedef struct pg_conn PGconn;

namespace morvel {

// Where the user's sync server is and who they are on it.
struct PostgresSettings {
    std::string host;  // a name, an address, or a Unix socket folder (starting with "/")
    std::string port;  // empty: the default
    std::string database;
    std::string user;
    std::string password;  // empty: none (a local socket with peer authentication)

    // Names the server and user, never the password.
    std::string identity() const;
    // A socket folder or the loopback address: no TLS needed. Every other host gets TLS with the
    // server's name checked against its certificate, and SCRAM with channel binding.
    bool isLocal() const;
    bool operator==(const PostgresSettings&) const = default;
};

// The cloud database on a PostgreSQL server through libpq. The schema is installed or upgraded on
// the first connection (PostgresSchema); saves, fetches and files follow CloudDatabase. Changes made
// elsewhere arrive by LISTEN on a second connection.
class PostgresCloudDatabase final : public CloudDatabase {
public:
    // Asked for the settings at each new connection; nothing: no account is set up.
    using SettingsSource = std::function<std::optional<PostgresSettings>()>;

    explicit PostgresCloudDatabase(SettingsSource source);
    ~PostgresCloudDatabase() override;

    std::string accountIdentity() override;
    CloudResult<CloudAccountStatus> accountStatus() override;
    CloudResult<std::monostate> saveZone(const std::string& zone) override;
    CloudResult<std::monostate> deleteZone(const std::string& zone) override;
    CloudResult<CloudSaveResults> modifyRecords(const std::string& zone, const std::vector<CloudRecord>& saves,
                                                const std::vector<std::string>& deletions) override;
    CloudResult<std::optional<CloudRecord>> fetchRecord(const std::string& zone, const std::string& name) override;
    CloudResult<CloudChanges> fetchChanges(const std::string& zone, const std::optional<CloudChangeToken>& since,
                                           std::size_t limit, const std::string& fileFolder) override;
    bool waitForChanges(double timeoutSeconds) override;
    void interrupt() override;
    void reset() override;

    // Made with the same keywords the connections use (for tests and the probe).
    static std::vector<std::pair<std::string, std::string>> connectionKeywords(const PostgresSettings& settings);

private:
    struct Closer {
        void operator()(PGconn* connection) const;
    };
    using Connection = std::unique_ptr<PGconn, Closer>;
    class Query;

    std::optional<CloudError> connect(Connection& connection);
    std::optional<CloudError> ready();
    std::optional<CloudError> prepareSchema();
    std::optional<CloudError> listen();
    // Ends a failed transaction and, when the connection broke, drops it.
    CloudError failed(const Query& query);

    SettingsSource source_;
    std::optional<PostgresSettings> settings_;
    Connection connection_;
    Connection listener_;
    bool schemaReady_ = false;
    int wake_ = -1;
};

}
