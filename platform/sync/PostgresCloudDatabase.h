#pragma once
#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/PostgresSettings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

typedef struct pg_conn PGconn;

namespace morvel {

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
    CloudResult<Instant> serverTime() override;
    CloudResult<std::monostate> saveZone(const std::string& zone) override;
    CloudResult<std::monostate> deleteZone(const std::string& zone) override;
    CloudResult<CloudSaveResults> modifyRecords(const std::string& zone, const std::vector<CloudRecord>& saves,
                                                const std::vector<std::string>& deletions) override;
    CloudResult<std::optional<CloudRecord>> fetchRecord(const std::string& zone, const std::string& name) override;
    CloudResult<std::vector<std::string>> recordNames(const std::string& zone) override;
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
