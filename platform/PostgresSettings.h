#pragma once
#include <string>

namespace morvel {

// Where the user's sync server is and who they are on it.
struct PostgresSettings {
    std::string host;  // a name, an address, or a Unix socket folder (starting with "/")
    std::string port;  // empty: the default
    std::string database;
    std::string user;
    std::string password;  // empty: none (a local socket with peer authentication)

    // Names the server and user, never the password.
    std::string identity() const
    {
        return "postgresql://" + user + "@" + host + ":" + (port.empty() ? "5432" : port) + "/" + database;
    }
    // A socket folder or the loopback address: no TLS needed. Every other host gets TLS with the
    // server's name checked against its certificate, and SCRAM with channel binding.
    bool isLocal() const
    {
        return host.empty() || host.front() == '/' || host.front() == '@' || host == "localhost" || host == "127.0.0.1"
               || host == "::1";
    }
    bool operator==(const PostgresSettings&) const = default;
};

}
