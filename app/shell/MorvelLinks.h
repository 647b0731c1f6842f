#pragma once
#include <QUrl>

namespace morvel {

// The fixed addresses the application opens.
struct MorvelLinks {
    static QUrl help();
    static QUrl roadmap();
    static QUrl releases();
    // Opens only http and https addresses (scheme compared without case); false otherwise.
    static bool open(const QUrl& url);
};

}
