/*
 * Posts the empty answer to the application's event loop, so the completion never runs inside the
 * call itself.
 */
#include "app/capture/SubjectLifter.h"

#include <QCoreApplication>

namespace morvel {

void SubjectLifter::liftSubject(const QImage&, std::function<void(std::optional<QImage>)> completion)
{
    QMetaObject::invokeMethod(
        qApp, [completion = std::move(completion)] { completion(std::nullopt); }, Qt::QueuedConnection);
}

}
