/*
 * Builds the error values that the updater passes from step to step and turns them into one line
 * of text. Both factories leave the underlying cause empty, so an error that has one gets it from
 * the code that made it.
 */
#include "app/settings/updates/UpdateError.h"

#include "core/updates/UpdateFailure.h"

namespace morvel {

UpdateError UpdateError::ours(long long code, const QString& description)
{
    // The domain is a sized view, so its length goes along with its pointer.
    return {{QString::fromUtf8(UpdateFailure::updaterDomain.data(), UpdateFailure::updaterDomain.size()), code,
             description},
            std::nullopt};
}

UpdateError UpdateError::network(long long code, const QString& description)
{
    return {{QString::fromUtf8(UpdateFailure::urlDomain.data(), UpdateFailure::urlDomain.size()), code, description},
            std::nullopt};
}

QString UpdateError::describe() const
{
    auto one = [](const Cause& cause) {
        return cause.domain + QLatin1Char(' ') + QString::number(cause.code) + QLatin1Char(' ') + cause.description;
    };
    return underlying ? one(error) + QStringLiteral(" | ") + one(*underlying) : one(error);
}

}
