#pragma once
#include <QString>
#include <optional>

namespace morvel {

// A failed step of an update check or download, in the domains that UpdateFailure classifies:
// network and TLS failures in the URL-loading domain, everything our checker refuses in its own.
struct UpdateError {
    struct Cause {
        QString domain;
        long long code = 0;
        QString description;
    };
    Cause error;
    std::optional<Cause> underlying;

    // Our checker's own codes.
    enum Code : long long {
        noUpdate = 1001,         // no failure: nothing newer
        cannotReplace = 1003,    // this install is not ours to replace (package-managed, read-only)
        insecureAddress = 2001,  // an address or redirect that is not https
        tooLarge = 2002,         // more bytes than allowed
        badSignature = 2003,
        badFeed = 2004,
        staleFeed = 2005,
        badDownload = 2006,  // the length or SHA-256 of a download differs from the feed's
        installFailed = 2007,
        noKey = 2008,  // no public key was built in
    };
    static UpdateError ours(long long code, const QString& description);
    static UpdateError network(long long code, const QString& description);
    // The line the diagnostics log gets: "<domain> <code> <description>[ | <domain> <code> <description>]".
    QString describe() const;
};

}
