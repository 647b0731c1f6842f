#pragma once
#include <QtGlobal>

namespace morvel {

// How long and how much a link preview fetch may take.
struct LinkFetchLimits {
    int pageTimeoutMilliseconds = 10000;
    qint64 maxPageBytes = 4'000'000;
    int pictureTimeoutMilliseconds = 60000;
    qint64 maxPictureBytes = 8'000'000;
    int maxRedirects = 10;
};

}
