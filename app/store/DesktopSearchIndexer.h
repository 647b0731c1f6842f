#pragma once
#include "app/store/ClipItem.h"
#include "app/store/desktopsearch/DesktopSearchIndex.h"
#include "core/store/SpotlightPolicy.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace morvel {

// The clips in the desktop search index: an entry for every clip that is not sensitive and has
// something to show, added or replaced while the setting is on; removals and purges go out
// whatever the setting. The work runs on the index's queue; log lines come back to the main
// thread.
class DesktopSearchIndexer final : public QObject {
    Q_OBJECT
public:
    using Log = std::function<void(const std::function<QString()>& message)>;

    DesktopSearchIndexer(QString path, std::function<bool()> enabled, Log log, QObject* parent = nullptr);

    // Every clip that has an entry, in one transaction.
    void index(const ClipList& items);
    // One clip; one without an entry is removed.
    void index(const ClipItem& item);
    void remove(const std::vector<Uuid>& ids);
    // The completion runs on the index's queue.
    void purgeAll(std::function<void()> completion = {});

    DesktopSearchIndex& queue() { return index_; }

    static SpotlightPolicy::Source source(const ClipItem& item);
    // Nothing for a clip the index must not hold.
    static std::optional<DesktopSearchItem> entry(const ClipItem& item);

private:
    // From the index's queue.
    void logLater(QString line);

    std::function<bool()> enabled_;
    Log log_;
    // Last: its destructor lets the queued jobs finish before this object goes.
    DesktopSearchIndex index_;
};

}
