/*
 * Puts an object on D-Bus whose search queries are answered later, from the index's worker thread.
 * A query slot copies the request and connection, queues a job that asks the database, and returns
 * at once; the job sends the real reply. Without a database the reply is an empty list, so the
 * caller still gets an answer. The index is held by reference and must outlive this object.
 */
#include "app/store/desktopsearch/DesktopSearchProvider.h"
#include "app/store/desktopsearch/DesktopSearchIndex.h"

#include <QDBusMessage>
#include <QDBusMetaType>

namespace morvel {

namespace {

std::vector<std::string> strings(const QStringList& list)
{
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& s : list)
        result.push_back(s.toStdString());
    return result;
}

}

DesktopSearchProvider::DesktopSearchProvider(DesktopSearchIndex& index,
                                             std::function<void(const QString& identifier)> activate, QObject* parent)
    : QObject(parent)
    , index_(index)
    , activate_(std::move(activate))
{
    // QtDBus can marshal the list of maps that GetResultMetas replies with only once its type is
    // registered.
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

bool DesktopSearchProvider::registerOn(QDBusConnection connection)
{
    return connection.registerObject(QString::fromLatin1(objectPath), this, QDBusConnection::ExportAllSlots);
}

// The answer is sent from the index's queue once the query has run.
QStringList DesktopSearchProvider::search(const QStringList& terms)
{
    // Stops QtDBus from sending the slot's own return value, so the empty list returned below
    // never reaches the caller.
    setDelayedReply(true);
    // message() and connection() belong to the call in progress, so they are copied here, before
    // the slot returns. The job captures no this.
    index_.run(
        [request = message(), connection = connection(), terms = strings(terms)](DesktopSearchDatabase* db) {
            QStringList found;
            if (db) {
                for (const auto& identifier : db->search(terms, maxResults))
                    found.push_back(QString::fromStdString(identifier));
            }
            connection.send(request.createReply(found));
        },
        false);
    return {};
}

QStringList DesktopSearchProvider::GetInitialResultSet(const QStringList& terms) { return search(terms); }

QStringList DesktopSearchProvider::GetSubsearchResultSet(const QStringList&, const QStringList& terms)
{
    // Searches the whole index again with the new terms; the previous results do not narrow it.
    return search(terms);
}

QList<QVariantMap> DesktopSearchProvider::GetResultMetas(const QStringList& identifiers)
{
    setDelayedReply(true);
    index_.run(
        [request = message(), connection = connection(), ids = strings(identifiers)](DesktopSearchDatabase* db) {
            QList<QVariantMap> metas;
            if (db) {
                for (const auto& meta : db->metas(ids))
                    metas.push_back({{QStringLiteral("id"), QString::fromStdString(meta.identifier)},
                                     {QStringLiteral("name"), QString::fromStdString(meta.title)},
                                     {QStringLiteral("description"), QString::fromStdString(meta.description)}});
            }
            // Wrapped in one QVariant, so the list travels as a single reply argument.
            connection.send(request.createReply(QVariant::fromValue(metas)));
        },
        false);
    return {};
}

void DesktopSearchProvider::ActivateResult(const QString& identifier, const QStringList&, uint)
{
    if (activate_)
        activate_(identifier);
}

void DesktopSearchProvider::LaunchSearch(const QStringList&, uint) {}

}
