#pragma once
#include <vector>

namespace morvel {

// The tables and functions of sync on a PostgreSQL server, as numbered steps that Morvel runs
// itself when the server's schema is older than its own (the one place the schema is written).
struct PostgresSchema {
    struct Step {
        int version;
        const char* sql;
    };
    static const std::vector<Step>& steps();
    static int version() { return steps().back().version; }
};

}
