/*
 * Runs jobs one at a time on a single worker thread and hands each the database, opened on demand.
 * The path and database live in a State that queued jobs share; only the worker touches the
 * database, so it needs no lock.
 */
#include "app/store/desktopsearch/DesktopSearchIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace morvel {

struct DesktopSearchIndex::State {
    QString path;
    bool tried = false;
    std::unique_ptr<DesktopSearchDatabase> database;

    DesktopSearchDatabase* opened(bool create)
    {
        // Leaves tried false, so a later job that may create the file can still open it.
        if (!tried && !create && !QFileInfo::exists(path))
            return nullptr;
        if (!tried) {
            // Set before opening, so a failed open is not repeated.
            tried = true;
            QDir().mkpath(QFileInfo(path).path());
            database = DesktopSearchDatabase::open(QFile::encodeName(path).toStdString());
            if (database)
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
        return database.get();
    }
};

DesktopSearchIndex::DesktopSearchIndex(QString path) : state_(std::make_shared<State>())
{
    state_->path = std::move(path);
    pool_.setMaxThreadCount(1);
}

DesktopSearchIndex::~DesktopSearchIndex() { pool_.waitForDone(); }

void DesktopSearchIndex::run(Job job, bool create)
{
    pool_.start([state = state_, job = std::move(job), create] { job(state->opened(create)); });
}

void DesktopSearchIndex::waitForDone() { pool_.waitForDone(); }

QString DesktopSearchIndex::standardPath(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/desktop-search/index.sqlite");
}

}
