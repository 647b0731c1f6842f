/*
 * Turns the macros set by the build into the feed configuration and the release stamp.
 */
#include "app/settings/updates/UpdateBuildConfig.h"

#include "core/updates/FeedSignature.h"

namespace morvel {

UpdateFeedConfig UpdateBuildConfig::feedConfig()
{
    // toLongLong() gives 0 for a build number that is not a decimal number.
    return {QUrl(QStringLiteral(MORVEL_UPDATE_FEED_URL)), FeedSignature::decodeKeys(MORVEL_UPDATE_PUBLIC_KEYS),
            QStringLiteral(MORVEL_VERSION), QByteArrayLiteral(MORVEL_BUILD_NUMBER).toLongLong()};
}

QString UpdateBuildConfig::releaseStamp() { return QStringLiteral(MORVEL_RELEASE_DATE); }

}
