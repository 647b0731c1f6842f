#pragma once
#include "platform/sync/PostgresCloudDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace morvel::testing {

// A PostgreSQL 15 cluster of the test's own: initdb into a temporary folder, a Unix socket there and
// no TCP. The server refuses to run as root, so under root it runs as the "postgres" user that the
// Debian package makes. Roles "alice" and "bob" are plain users (row-level security applies to
// them; alice may create schemas in the database); "keeper" may create roles and schemas, an
// administrator without superuser; "carol" logs in only with her password, "right"; the superuser
// "morvel" plays the server's owner.
class PostgresCluster {
public:
    static constexpr const char* bin = "/usr/lib/postgresql/15/bin";
    static constexpr const char* database = "sync";

    PostgresCluster()
    {
        if (!folder_.isValid())
            return;
        if (::geteuid() == 0) {
            const passwd* user = ::getpwnam("postgres");
            if (!user)
                return;
            if (::chown(QFile::encodeName(folder_.path()).constData(), user->pw_uid, user->pw_gid) != 0)
                return;
        }
        if (!run(serverTool("initdb"),
                 {"-D", dataPath(), "-A", "trust", "-U", "morvel", "--no-sync", "-E", "UTF8", "--locale=C"}))
            return;
        {
            // Carol's logins need her password; everyone else's are trusted.
            QFile rules(dataPath() + "/pg_hba.conf");
            if (!rules.open(QIODevice::WriteOnly | QIODevice::Truncate)
                || rules.write("local all carol scram-sha-256\nlocal all all trust\n") < 0)
                return;
        }
        if (!start())
            return;
        ready_ = psql("postgres", "morvel",
                      "CREATE ROLE alice LOGIN; CREATE ROLE bob LOGIN; CREATE ROLE keeper LOGIN CREATEROLE; "
                      "CREATE ROLE carol LOGIN PASSWORD 'right'")
                 && psql("postgres", "morvel", "CREATE DATABASE sync")
                 && psql("postgres", "morvel", "GRANT CREATE ON DATABASE sync TO alice, keeper, carol");
    }
    ~PostgresCluster()
    {
        if (running_)
            run(serverTool("pg_ctl"), {"-D", dataPath(), "-m", "immediate", "-w", "stop"});
    }

    bool ready() const { return ready_; }
    QString socketFolder() const { return folder_.path(); }

    bool start()
    {
        running_ = run(serverTool("pg_ctl"), {"-D", dataPath(), "-l", folder_.path() + "/server.log", "-w", "-o",
                                              "-k " + folder_.path() + " -c listen_addresses= -c fsync=off", "start"});
        return running_;
    }
    bool stop()
    {
        running_ = !run(serverTool("pg_ctl"), {"-D", dataPath(), "-m", "immediate", "-w", "stop"});
        return !running_;
    }

    PostgresSettings settings(const std::string& user, const std::string& password = {}) const
    {
        return PostgresSettings{folder_.path().toStdString(), {}, database, user, password};
    }

    // Runs SQL as a role; false on any error.
    bool psql(const char* db, const char* user, const QString& sql, QString* output = nullptr) const
    {
        QProcess process;
        process.start("psql", {"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", folder_.path(), "-U", user, "-d",
                               db, "-c", sql});
        process.waitForFinished(60000);
        if (output)
            *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    // The whole database as pg_dump writes it.
    QByteArray dump() const
    {
        QProcess process;
        process.start("pg_dump", {"-h", folder_.path(), "-U", "morvel", "-d", database});
        process.waitForFinished(120000);
        return process.readAllStandardOutput();
    }

private:
    QString dataPath() const { return folder_.path() + "/data"; }
    static QString serverTool(const char* name) { return QString(bin) + "/" + name; }

    // Server tools run as the postgres user when we are root.
    static bool run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        if (::geteuid() == 0)
            process.start("runuser", QStringList{"-u", "postgres", "--", program} + arguments);
        else
            process.start(program, arguments);
        process.waitForFinished(120000);
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            std::fprintf(stderr, "%s failed: %s%s\n", qPrintable(program), process.readAllStandardError().constData(),
                         process.readAllStandardOutput().constData());
            return false;
        }
        return true;
    }

    QTemporaryDir folder_{QDir::tempPath() + "/morvel-pg-XXXXXX"};
    bool running_ = false;
    bool ready_ = false;
};

}
