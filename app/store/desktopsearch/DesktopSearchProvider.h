#pragma once
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace morvel {

class DesktopSearchIndex;

// Serves the desktop search index to the desktop's search (GNOME Shell's
// org.gnome.Shell.SearchProvider2) on a D-Bus connection. Queries run on the index's queue and
// are answered from there; a chosen result is handed to `activate` on the main thread.
class DesktopSearchProvider final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2")
public:
    static constexpr const char* objectPath = "/com/velquor/morvel/SearchProvider";
    static constexpr int maxResults = 50;

    DesktopSearchProvider(DesktopSearchIndex& index, std::function<void(const QString& identifier)> activate,
                          QObject* parent = nullptr);
    bool registerOn(QDBusConnection connection);

public slots:
    QStringList GetInitialResultSet(const QStringList& terms);
    QStringList GetSubsearchResultSet(const QStringList& previousResults, const QStringList& terms);
    QList<QVariantMap> GetResultMetas(const QStringList& identifiers);
    void ActivateResult(const QString& identifier, const QStringList& terms, uint timestamp);
    void LaunchSearch(const QStringList& terms, uint timestamp);

private:
    QStringList search(const QStringList& terms);

    DesktopSearchIndex& index_;
    std::function<void(const QString&)> activate_;
};

}
