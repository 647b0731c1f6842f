#pragma once
#include <QString>

namespace morvel {

// The words that are false on Linux in texts taken over as they stand (tips, onboarding, alerts),
// and what stands in their place: the one table of them, so every text that names the platform
// says the same. Texts written here, log lines above all, use the Linux words directly, so that
// a line can be found by grep.
struct PlatformWords {
    // The text with every listed phrase replaced, longer phrases first.
    static QString adapted(QString text);
};

}
