#pragma once
#include <QString>

namespace morvel {

// The words of our own texts that are false on Linux, and what stands in their place: the one
// table of them, so every text that names the platform says the same.
struct PlatformWords {
    // The text with every listed phrase replaced, longer phrases first.
    static QString adapted(QString text);
};

}
