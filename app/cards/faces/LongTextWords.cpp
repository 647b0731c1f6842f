/*
 * Counts words off the main thread and keeps the results in a map whose empty value marks a count
 * still running. `count` enters that mark before starting the worker, and the finished handler
 * replaces it and emits `counted`.
 */
#include "app/cards/faces/LongTextWords.h"

#include "core/cards/TextCardExcerpt.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace morvel {

LongTextWords::Key LongTextWords::keyOf(const ClipItem& clip)
{
    return {clip.id.toString(), clip.content.text().size()};
}

std::optional<int> LongTextWords::known(const ClipItem& clip) const
{
    const auto found = counts_.find(keyOf(clip));
    return found == counts_.end() ? std::nullopt : found->second;
}

void LongTextWords::count(const ClipValue& clip)
{
    const ClipItem* item = clip.item();
    if (!item || !item->content.isText())
        return;
    const Key key = keyOf(*item);
    if (counts_.contains(key))
        return;
    counts_.emplace(key, std::nullopt);
    auto* watcher = new QFutureWatcher<int>(this);
    // Connected before the future is set, so that even a count that ends at once is reported.
    connect(watcher, &QFutureWatcher<int>::finished, this, [this, watcher, key] {
        counts_[key] = watcher->result();
        watcher->deleteLater();
        emit counted(QString::fromStdString(key.first));
    });
    // The worker holds the shared copy of the clip, so the text stays while it reads.
    watcher->setFuture(QtConcurrent::run([clip] { return TextCardExcerpt::wordCount(clip.item()->content.text()); }));
}

}
