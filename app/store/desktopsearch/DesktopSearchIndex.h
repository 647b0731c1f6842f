#pragma once
#include "app/store/desktopsearch/DesktopSearchDatabase.h"

#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>

namespace morvel {

// The desktop search index's own queue: jobs run one after another on a worker thread, each given
// the database (opened on first use; nothing when it cannot be opened, or when it does not exist
// yet and the job does not create it). The destructor lets the queued jobs finish.
class DesktopSearchIndex {
public:
    using Job = std::function<void(DesktopSearchDatabase* database)>;

    explicit DesktopSearchIndex(QString path);
    ~DesktopSearchIndex();
    DesktopSearchIndex(const DesktopSearchIndex&) = delete;
    DesktopSearchIndex& operator=(const DesktopSearchIndex&) = delete;

    void run(Job job, bool create = true);
    // Waits until every job queued so far has run (tests, quitting).
    void waitForDone();

    // "index.sqlite" in the data folder's "desktop-search".
    static QString standardPath(const QString& dataFolder);

private:
    struct State;
    std::shared_ptr<State> state_;
    QThreadPool pool_;
};

}
