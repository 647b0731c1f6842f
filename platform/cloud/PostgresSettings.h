#pragma once
#include <string>
#include <string_view>

namespace morvel {

// Where the user's sync server is and who they are on it.
struct PostgresSettings {
    std::string host;  // names, addresses or Unix socket folders ("/..."), separated by commas
    std::string port;  // empty: the default
    std::string database;
    std::string user;
    std::string password;  // empty: none (a local socket with peer authentication)

    // Names the server and user, never the password.
    std::string identity() const
    {
        return "postgresql://" + user + "@" + host + ":" + (port.empty() ? "5432" : port) + "/" + database;
    }
    // Whether every host of the comma-separated list is a Unix socket: a folder ("/..."), an abstract
    // name ("@...") or empty (the default socket). Only then does the password go without TLS; any
    // other host, the loopback address too, gets TLS with the server's name checked against its
    // certificate, and SCRAM with channel binding, for the whole list.
    bool isLocal() const
    {
        std::string_view rest = host;
        for (;;) {
            const auto comma = rest.find(',');
            const std::string_view entry = rest.substr(0, comma);
            if (!entry.empty() && entry.front() != '/' && entry.front() != '@')
                return false;
            if (comma == std::string_view::npos)
                return true;
            rest.remove_prefix(comma + 1);
        }
    }
    bool operator==(const PostgresSettings&) const = default;
};

}
