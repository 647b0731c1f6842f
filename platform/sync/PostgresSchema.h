#pragma once
#include <string>
#include <vector>

namespace morvel {

// The tables and functions of sync on a PostgreSQL server, as numbered steps that Morvel runs
// itself when the server's schema is older than its own (the one place the schema is written).
//
// Who owns the schema decides who may use it. Installed by a role that may manage roles, it belongs
// to `ownerRole`, a role nobody logs in as, and any number of users share it: row-level security
// keeps each to their own rows, and none of them owns a table that could turn it off. Installed by a
// plain user, it belongs to that user alone and no other role is let in.
struct PostgresSchema {
    struct Step {
        int version;
        const char* sql;
    };
    static constexpr const char* ownerRole = "morvel_owner";
    static const std::vector<Step>& steps();
    static int version() { return steps().back().version; }
    // Run after the steps, under the owner: what every user of a shared schema may do, or, for a
    // schema of one user, the revocation of everything the earliest step gave every role.
    static const char* sharedGrants();
    static const char* soleUserGrants();
    // Hands every object of the schema to the owner role (run by the old owner, a member of it).
    static const char* handToOwnerRole();

    // What the schema holds, or lets run, that belongs to a role this user may not trust: rows of
    // (what, whose), the worst first; none when the schema may be used. Trusted are the connecting
    // role, `ownerRole` ($1) while nobody logs in as it or acts as it but this user, and with $2 true
    // the schema's own owner, whose schema an administrator is taking over. Reads the catalog only.
    static const char* strangers();
    // What Morvel never makes in its schema (rows of (what, whose)): a schema of one user that holds
    // any of it is not taken over.
    static const char* unknownObjects();
    // Run under the owner role when a schema is taken over: the functions, triggers, policies and
    // row-level security again as this version makes them, and no grant of the old owner's left.
    static const std::string& adopt();
};

}
